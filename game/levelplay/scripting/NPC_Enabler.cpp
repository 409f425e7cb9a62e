/*
 * Sizes a sphere at start, then lets trigger contacts switch one component and the renderers under
 * its object on and off together. Enter and stay share one path, so a character switched off
 * elsewhere comes back while the tagged object remains inside.
 */
#include "game/levelplay/scripting/NPC_Enabler.h"

#include "engine/core/Object.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"

namespace mechshift {

void NPC_Enabler::start() {
  myCollider = object().getComponent<engine::SphereCollider>();
  if (engine::SphereCollider* sphere = myCollider.get()) sphere->setRadius(HideRadius);
}

bool NPC_Enabler::isDetected(engine::Collider& other) {
  // The tag is read on the root, so a child collider of a tagged root counts too.
  if (other.object().root().compareTag(DetectTag)) return true;
  if (engine::SphereCollider* sphere = myCollider.get(); sphere && sphere != &other)
    engine::Physics::ignoreCollision(*sphere, other);
  return false;
}

void NPC_Enabler::onTriggerEnter(engine::Collider& other) { onTriggerStay(other); }

void NPC_Enabler::onTriggerStay(engine::Collider& other) {
  if (!isDetected(other)) return;
  if (AI && !AI->enabled()) setCharacterOn(true);
}

void NPC_Enabler::onTriggerExit(engine::Collider& other) {
  if (!isDetected(other)) return;
  if (AI && AI->enabled()) setCharacterOn(false);
}

// Callers must check AI first, since it is dereferenced here untested.
void NPC_Enabler::setCharacterOn(bool on) {
  AI->setEnabled(on);
  for (engine::Renderer* renderer : AI->object().getComponentsInChildren<engine::Renderer>())
    renderer->setEnabled(on);
}

}  // namespace mechshift
