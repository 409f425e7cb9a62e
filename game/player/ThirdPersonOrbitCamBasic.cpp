/*
 * Places the camera each frame from two angles and two offsets. update adds input to angleH and
 * angleV, then turns the pivot offset by yaw alone and the camera offset by yaw and pitch, so
 * looking up or down swings the camera without moving the pivot. The setters change only targets,
 * and update eases the current values toward them. awake has to come first, since it fills the
 * targets, the default field of view and the length used by the view casts.
 */
#include "game/player/ThirdPersonOrbitCamBasic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"

namespace mechshift {

namespace {

// A large pointer movement counts as one unit at most, so by default the pointer turns the view no
// more than 6 degrees a frame on each axis.
float clampedAxis(const std::string& name) { return std::clamp(engine::Input::getAxis(name), -1.0f, 1.0f); }

// The clamp stops a long frame from overshooting: smooth 10 with a step of 0.25 s gives 2.5, which
// lands on the target.
glm::vec3 lerpClamped(glm::vec3 from, glm::vec3 to, float t) { return glm::mix(from, to, std::clamp(t, 0.0f, 1.0f)); }

}  // namespace

void ThirdPersonOrbitCamBasic::SetTargetOffsets(glm::vec3 newPivotOffset, glm::vec3 newCamOffset) {
  targetPivotOffset = newPivotOffset;
  targetCamOffset = newCamOffset;
}

void ThirdPersonOrbitCamBasic::ResetTargetOffsets() {
  targetPivotOffset = pivotOffset;
  targetCamOffset = camOffset;
}

float ThirdPersonOrbitCamBasic::GetCurrentPivotMagnitude(glm::vec3 finalPivotOffset) const {
  // Distance the eased pivot still has to go to reach the given offset; zero once it has arrived.
  return glm::length(finalPivotOffset - smoothPivotOffset);
}

void ThirdPersonOrbitCamBasic::awake() {
  cam = object();
  engine::Transform& self = transform();
  glm::vec3 formPosition = player ? player->transform().position() : self.position();
  self.setPosition(formPosition + pivotOffset + camOffset);
  self.setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

  relCameraPos = self.position() - formPosition;
  // Length limit of the cast in ViewingPosCheck. The default offsets add up to (0.4, 1.5, -2),
  // about 2.53 long, which leaves about 2.03.
  relCameraPosMag = glm::length(relCameraPos) - 0.5f;

  smoothPivotOffset = pivotOffset;
  smoothCamOffset = camOffset;
  auto* camera = object().getComponent<engine::Camera>();
  defaultFOV = camera ? camera->fieldOfView() : 60.0f;
  angleH = player ? player->transform().eulerAngles().y : 0.0f;

  // The targets start equal to the smoothed offsets, so the first frames have nothing to ease.
  ResetTargetOffsets();
  targetFOV = defaultFOV;
  ResetMaxVerticalAngle();
}

void ThirdPersonOrbitCamBasic::update() {
  // The follow target is required; without it there is nothing to orbit.
  if (!player) return;
  const float dt = engine::Time::deltaTime();

  // The pointer turns by a fixed amount per frame, the stick by degrees per second.
  angleH += clampedAxis("Mouse X") * horizontalAimingSpeed;
  angleV += clampedAxis("Mouse Y") * verticalAimingSpeed;
  // At full stick and the default speed this is 60 * 6 = 360 degrees a second.
  angleH += clampedAxis(XAxis) * 60.0f * horizontalAimingSpeed * dt;
  angleV += clampedAxis(YAxis) * 60.0f * verticalAimingSpeed * dt;
  // std::clamp needs a lower bound no higher than the upper one; the inner max keeps that true
  // when a maximum below the minimum has been set.
  angleV = std::clamp(angleV, minVerticalAngle, std::max(minVerticalAngle, targetMaxVerticalAngle));

  const glm::quat yawRotation = engine::Transform::fromEuler({0.0f, angleH, 0.0f});
  const glm::quat aimRotation = engine::Transform::fromEuler({-angleV, angleH, 0.0f});
  engine::Transform& self = transform();
  self.setRotation(aimRotation);

  if (auto* camera = object().getComponent<engine::Camera>()) {
    float fov = camera->fieldOfView();
    // Eases by the fraction dt of the remaining gap: from 60 toward 100 a frame of 0.02 s adds 0.8
    // degrees.
    camera->setFieldOfView(fov + (targetFOV - fov) * std::clamp(dt, 0.0f, 1.0f));
  }

  // The view is tested with the target offsets, not the smoothed ones, so the camera eases toward
  // a place already checked.
  const glm::vec3 clearOffset = clearCamOffset(yawRotation, aimRotation);
  smoothPivotOffset = lerpClamped(smoothPivotOffset, targetPivotOffset, smooth * dt);
  smoothCamOffset = lerpClamped(smoothCamOffset, clearOffset, smooth * dt);

  self.setPosition(player->transform().position() + yawRotation * smoothPivotOffset + aimRotation * smoothCamOffset);
}

glm::vec3 ThirdPersonOrbitCamBasic::clearCamOffset(glm::quat yawRotation, glm::quat aimRotation) const {
  const glm::vec3 base = player->transform().position() + yawRotation * targetPivotOffset;
  glm::vec3 offset = targetCamOffset;
  // Walk toward the pivot until the view is clear; at the pivot itself the camera always stops.
  for (float z = targetCamOffset.z; z <= 0.0f; z += kPullInStep) {
    offset.z = z;
    if (DoubleViewingPosCheck(base + aimRotation * offset, std::abs(z)) || z == 0.0f) break;
  }
  return offset;
}

float ThirdPersonOrbitCamBasic::focusHeight() const {
  auto* capsule = player->getComponent<engine::CapsuleCollider>();
  // The view is tested against a point three quarters up the capsule, 1.5 for a height of 2, or
  // against the form's origin when it has no capsule.
  return capsule ? 0.75f * capsule->height() : 0.0f;
}

bool ThirdPersonOrbitCamBasic::DoubleViewingPosCheck(glm::vec3 checkPos, float offset) const {
  const float height = focusHeight();
  // Both directions must be clear; the reverse cast runs only if the first one passes.
  return ViewingPosCheck(checkPos, height) && ReverseViewingPosCheck(checkPos, height, offset);
}

bool ThirdPersonOrbitCamBasic::ViewingPosCheck(glm::vec3 checkPos, float height) const {
  const glm::vec3 focus = player->transform().position() + glm::vec3(0.0f, height, 0.0f);
  engine::RaycastHit hit;
  if (!engine::Physics::sphereCast(checkPos, kViewCheckRadius, focus - checkPos, hit, relCameraPosMag,
                                   engine::Physics::kDefaultRaycastLayers, engine::QueryTriggers::Ignore))
    return true;
  // Passing true makes a hit on the camera's own object count as blocking here; the reverse cast
  // passes false and ignores it.
  return !blocks(hit, true);
}

bool ThirdPersonOrbitCamBasic::ReverseViewingPosCheck(glm::vec3 checkPos, float height, float maxDistance) const {
  const glm::vec3 origin = player->transform().position() + glm::vec3(0.0f, height, 0.0f);
  engine::RaycastHit hit;
  // From inside the player: the player is left out before any exact test.
  if (!engine::Physics::sphereCast(origin, kViewCheckRadius, checkPos - origin, hit, maxDistance,
                                   engine::Physics::kDefaultRaycastLayers, engine::QueryTriggers::Ignore, player.get()))
    return true;
  return !blocks(hit, false);
}

bool ThirdPersonOrbitCamBasic::blocks(const engine::RaycastHit& hit, bool cameraBlocks) const {
  if (!hit.collider || hit.collider->isTrigger()) return false;
  const engine::Object* hitObject = &hit.object();
  // A collider on a part of the form moves with the form's body and is the form as far as the view goes.
  if (hitObject == player.get() || (hit.rigidbody && &hit.rigidbody->object() == player.get())) return false;
  if (!cameraBlocks && hitObject == &object()) return false;
  return true;
}

}  // namespace mechshift
