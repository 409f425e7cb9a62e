/*
 * Filters the three trigger callbacks through one tag test and raises the matching event. The tag
 * is read on the collider's own object, not its root, so a child collider needs the tag itself.
 */
#include "game/levelplay/scripting/TriggerEventHandler.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

namespace mechshift {

bool TriggerEventHandler::matches(const engine::Collider& other) const {
  return other.object().compareTag(tagToCompare);
}

void TriggerEventHandler::onTriggerEnter(engine::Collider& other) {
  if (matches(other)) Enter.raise();
}

void TriggerEventHandler::onTriggerStay(engine::Collider& other) {
  if (matches(other)) Stay.raise();
}

void TriggerEventHandler::onTriggerExit(engine::Collider& other) {
  if (matches(other)) Exit.raise();
}

}  // namespace mechshift
