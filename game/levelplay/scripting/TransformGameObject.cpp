/*
 * Registers ChangePosition as a named operation in awake; each call copies the place's current
 * position and rotation once, or does nothing when pos is empty.
 */
#include "game/levelplay/scripting/TransformGameObject.h"

namespace mechshift {

void TransformGameObject::awake() {
  registerOperation("ChangePosition", [this] { ChangePosition(); });
}

void TransformGameObject::ChangePosition() {
  engine::Object* place = pos.get();
  if (!place) return;
  transform().setPosition(place->transform().position());
  transform().setRotation(place->transform().rotation());
}

}  // namespace mechshift
