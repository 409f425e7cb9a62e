#include "game/player/ARPGcameraC.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/FlightMath.h"

namespace mechshift {

namespace {
engine::Object* findTagged(engine::Object& object, std::string_view tag) {
  if (!object.activeInHierarchy()) return nullptr;
  if (object.compareTag(tag)) return &object;
  for (std::size_t i = 0; i < object.childCount(); ++i)
    if (engine::Object* found = findTagged(object.child(i), tag)) return found;
  return nullptr;
}

// The first active object with the tag in the running scenes.
engine::Object* findWithTag(std::string_view tag) {
  for (engine::Scene* scene : engine::Engine::current().scenes().runningScenes())
    for (std::size_t i = 0; i < scene->rootCount(); ++i)
      if (engine::Object* found = findTagged(scene->root(i), tag)) return found;
  return nullptr;
}
}  // namespace

void ARPGcameraC::start() {
  if (!target) target = findWithTag("Player");
  if (target) x = target->transform().eulerAngles().y;
  if (auto* body = object().getComponent<engine::Rigidbody>()) body->setFreezeRotation(true);
}

void ARPGcameraC::lateUpdate() {
  engine::Object* followed = target.get();
  if (!followed || engine::Time::timeScale() == 0.0f) return;
  const float dt = engine::Time::deltaTime();

  // The heading follows input per frame, not per second: the steering rate is tuned in those units.
  x += engine::Input::getAxis("Mouse X") * xSpeed * 0.04f;
  x += engine::Input::getAxis("Horizontal") * TurnSpeed * 0.1f;

  distance -= engine::Input::getAxis("Mouse ScrollWheel") * dt * zoomRate * std::abs(distance);
  distance = std::clamp(distance, minDistance, maxDistance);

  engine::Transform& self = transform();
  const float yaw =
      flight::lerpAngle(self.eulerAngles().y, followed->transform().eulerAngles().y, rotationDampening * dt);
  self.setEulerAngles({lookAngle, yaw, 0.0f});

  const glm::vec3 lookPoint = followed->transform().position() + glm::vec3(0.0f, targetHeight, 0.0f);
  const glm::vec3 forward = self.forward();
  glm::vec3 position = lookPoint - forward * distance;
  engine::RaycastHit wall;
  if (engine::Physics::linecast(lookPoint, position, wall) && wall.collider && wall.object().compareTag("Wall")) {
    position = lookPoint - forward * (glm::distance(lookPoint, wall.point) - kWallGap);
    hit = wall;
    hit.collider = nullptr;
    hit.rigidbody = nullptr;
  }
  self.setPosition(position);
}

}  // namespace mechshift
