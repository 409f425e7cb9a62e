/*
 * Turns input into a heading and places a camera behind a followed object once per frame. The
 * camera's yaw chases the object's actual rotation, not x, so x takes effect only through code
 * that reads it. Rotation is set before forward is read, because the position is built from the
 * new view direction.
 */
#include "game/player/ARPGcameraC.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Find.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/FlightMath.h"

namespace mechshift {

void ARPGcameraC::start() {
  if (!target) target = engine::Find::withTag("Player");
  // Starting from the target's own yaw keeps the heading from jumping at the beginning.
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

  // Scaling by distance makes the zoom steps shrink as the camera gets close.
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
    // A wall 3 units from the look point puts the camera 2.72 units from it.
    position = lookPoint - forward * (glm::distance(lookPoint, wall.point) - kWallGap);
    hit = wall;
    hit.collider = nullptr;
    hit.rigidbody = nullptr;
  }
  self.setPosition(position);
}

}  // namespace mechshift
