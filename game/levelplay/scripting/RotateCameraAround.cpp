/*
 * Falls back to its own object as focus, then each frame aims at the pivot and swings around it.
 */
#include "game/levelplay/scripting/RotateCameraAround.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"

namespace mechshift {

void RotateCameraAround::start() {
  if (!ObjectLookAt) ObjectLookAt = &object();
}

void RotateCameraAround::update() {
  engine::Object* focus = ObjectLookAt.get();
  if (!focus) return;
  const glm::vec3 pivot = focus->transform().position();
  engine::Transform& self = transform();
  self.lookAt(pivot);
  // The same turn goes to offset and rotation, keeping the pivot in view; speed 10 over 0.1 s
  // gives 1 degree.
  const glm::quat turn = glm::angleAxis(glm::radians(speed * engine::Time::deltaTime()), glm::vec3(0, 1, 0));
  self.setPosition(pivot + turn * (self.position() - pivot));
  self.setRotation(turn * self.rotation());
}

}  // namespace mechshift
