/*
 * Follows the aim input with two delayed sequences that register and revoke this behaviour as an
 * override on the manager. While it is registered, the manager's dispatch can call the Local
 * methods: the fixed step sets camera offsets and the late step turns the form. The flag aim
 * changes ahead of the registration in both directions, so the two states differ for a moment.
 */
#include "game/player/AimBehaviourBasic.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "game/player/BasicBehaviour.h"

namespace mechshift {

void AimBehaviourBasic::start() { aimBool = engine::Animator::stringToHash("Aim"); }

void AimBehaviourBasic::update() {
  float held = engine::Input::getAxisRaw(aimButton);
  if (held != 0.0f && !aim)
    startSequence(ToggleAimOn());
  else if (aim && held == 0.0f)
    startSequence(ToggleAimOff());
  canSprint = !aim;
  if (aim && engine::Input::getButtonDown(shoulderButton)) {
    aimCamOffset.x = -aimCamOffset.x;
    aimPivotOffset.x = -aimPivotOffset.x;
  }
  if (BasicBehaviour* manager = behaviourManager.get())
    if (engine::Animator* anim = manager->GetAnim()) anim->setBool(aimBool, aim);
}

engine::Sequence AimBehaviourBasic::ToggleAimOn() {
  co_await engine::WaitSeconds{0.05};
  BasicBehaviour* manager = behaviourManager.get();
  // Another behaviour's lock or an existing registration cancels the start; a lock under this
  // behaviour's own code does not.
  if (!manager || manager->GetTempLockStatus(behaviourCode) || manager->IsOverriding(this)) co_return;
  aim = true;
  // Aiming always starts over the right shoulder.
  aimCamOffset.x = std::abs(aimCamOffset.x);
  aimPivotOffset.x = std::abs(aimPivotOffset.x);
  co_await engine::WaitSeconds{0.1};
  // The handle is read again after the wait, since the manager may have gone meanwhile.
  manager = behaviourManager.get();
  if (!manager) co_return;
  if (engine::Animator* anim = manager->GetAnim()) anim->setFloat(speedFloat, 0.0f);
  manager->OverrideWithBehaviour(*this);
}

engine::Sequence AimBehaviourBasic::ToggleAimOff() {
  // Clearing aim first stops LocalFixedUpdate from writing the aim offsets, so the reset below is
  // not overwritten.
  aim = false;
  co_await engine::WaitSeconds{0.3};
  BasicBehaviour* manager = behaviourManager.get();
  if (!manager) co_return;
  if (ThirdPersonOrbitCamBasic* camera = manager->GetCamScript()) {
    camera->ResetTargetOffsets();
    camera->ResetMaxVerticalAngle();
  }
  co_await engine::WaitSeconds{0.05};
  manager = behaviourManager.get();
  if (manager) manager->RevokeOverridingBehaviour(*this);
}

void AimBehaviourBasic::LocalFixedUpdate() {
  if (!aim) return;
  if (ThirdPersonOrbitCamBasic* camera = behaviourManager->GetCamScript())
    camera->SetTargetOffsets(aimPivotOffset, aimCamOffset);
}

void AimBehaviourBasic::LocalLateUpdate() {
  BasicBehaviour& manager = *behaviourManager;
  ThirdPersonOrbitCamBasic* camera = manager.GetCamScript();
  if (!camera) return;
  glm::vec3 forward = camera->transform().forward();
  forward.y = 0.0f;
  if (glm::dot(forward, forward) > 0.0f) forward = glm::normalize(forward);
  glm::quat target = engine::Transform::fromEuler({0.0f, camera->GetH(), 0.0f});
  glm::quat current = transform().rotation();
  // The quaternion angle can come out as the long way round; 350 degrees becomes 10 on the next
  // line.
  float angle = glm::degrees(glm::angle(glm::normalize(glm::inverse(current) * target)));
  if (angle > 180.0f) angle = 360.0f - angle;
  // The slerp fraction grows with the gap: 90 degrees at 0.15 gives 13.5, and a 0.02 s frame then
  // covers 0.27 of the turn.
  float step = angle * aimTurnSmoothing;
  manager.SetLastDirection(forward);
  transform().setRotation(glm::slerp(current, target, glm::clamp(step * engine::Time::deltaTime(), 0.0f, 1.0f)));
}

// The crosshair follows the camera's arrival at the aim pivot, checked once the camera has moved.
void AimBehaviourBasic::lateUpdate() {
  engine::Image* image = crosshair.get();
  if (!image) return;
  ThirdPersonOrbitCamBasic* camera = behaviourManager ? behaviourManager->GetCamScript() : nullptr;
  bool shown = camera && camera->GetCurrentPivotMagnitude(aimPivotOffset) < kCrosshairPivotDistance;
  if (image->enabled() != shown) image->setEnabled(shown);
}

}  // namespace mechshift
