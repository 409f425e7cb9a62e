/*
 * Switches the humanoid in and out of flight and steers it while airborne. update reads the fly
 * button and the form's death, calls toggle when the state must change and lets bank work out the
 * roll in Turn. LocalFixedUpdate turns the body through Rotating, which uses that roll, and then
 * pushes it in the direction Rotating returns. The body, the camera and the animator are reached
 * through the BasicBehaviour manager, to which start subscribes this behaviour.
 */
#include "game/player/FlyBehaviour.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "game/player/BasicBehaviour.h"
#include "game/player/HealthController.h"

namespace mechshift {

namespace {

// Moves an angle in degrees toward a target along the shorter way, by at most t of the difference.
float lerpAngle(float from, float to, float t) {
  // std::remainder gives the nearest turn, between -180 and 180: from 350 to 10 it is 20, not
  // -340. The result is not wrapped, so half of that way ends at 360.
  float delta = std::remainder(to - from, 360.0f);
  return from + delta * glm::clamp(t, 0.0f, 1.0f);
}

}  // namespace

void FlyBehaviour::start() {
  flyBool = engine::Animator::stringToHash("Fly");
  col = object().getComponent<engine::CapsuleCollider>();
  if (behaviourManager) behaviourManager->SubscribeBehaviour(*this);
  for (const auto& particles : FlyParticles)
    if (particles && particles->activeSelf()) particles->setActive(false);
  if (!HC) HC = object().getComponent<HealthController>();
}

void FlyBehaviour::setCapsuleAxis(int axis) {
  if (engine::CapsuleCollider* capsule = col.get()) capsule->setDirection(axis);
}

void FlyBehaviour::update() {
  BasicBehaviour* manager = behaviourManager.get();
  if (!manager) return;
  // Death lands the form without the override and lock checks that the button must pass.
  bool forcedLanding = HC && HC->isDead && fly;
  if (forcedLanding || (engine::Input::getButtonDown(flyButton) && !manager->IsOverriding() &&
                        !manager->GetTempLockStatus(manager->GetDefaultBehaviour())))
    toggle();
  // fly drops when this is no longer the current behaviour, and the animator is given the
  // corrected value.
  fly = fly && manager->IsCurrentBehaviour(behaviourCode);
  if (engine::Animator* anim = manager->GetAnim()) anim->setBool(flyBool, fly);
  bank(engine::Time::deltaTime());
}

void FlyBehaviour::toggle() {
  BasicBehaviour& manager = *behaviourManager;
  fly = !fly;
  // A take-off in the middle of a jump ends the jump.
  manager.UnlockTempBehaviour(manager.GetDefaultBehaviour());
  if (engine::Rigidbody* body = manager.GetRigidBody()) {
    body->setUseGravity(!fly);
    // The ground drag has to be read before the next line replaces it with flyDrag, or landing
    // would restore the flight value.
    if (fly) groundDrag_ = body->drag();
    body->setDrag(fly ? flyDrag : groundDrag_);
  }
  if (!fly) {
    setCapsuleAxis(kStanding);
    if (ThirdPersonOrbitCamBasic* camera = manager.GetCamScript()) camera->ResetTargetOffsets();
    manager.UnregisterBehaviour(behaviourCode);
  } else {
    manager.RegisterBehaviour(behaviourCode);
  }
  engine::Log::debug(std::string("Flying > ") + (fly ? "True" : "False"));
  for (const auto& particles : FlyParticles)
    if (particles && particles->activeSelf() != fly) particles->setActive(fly);
  for (const auto& control : Btns) {
    engine::Object* o = control.get();
    if (!o) continue;
    engine::Button* button = o->getComponent<engine::Button>();
    // At take-off a usable button is made unusable, and landing makes it usable again; a control
    // without a Button is hidden and shown as a whole.
    if (button && button->interactable() == fly)
      button->setInteractable(!fly);
    else
      o->setActive(!fly);
  }
}

void FlyBehaviour::bank(float dt) {
  if (GotoIdleZ && Turn != 0.0f) {
    // At 0.02 s a frame this covers 8 percent of the way, so -5 becomes -4.6.
    Turn = lerpAngle(Turn, 0.0f, 4.0f * dt);
    if (Turn == 0.0f) GotoIdleZ = false;
  }
  float horizontal = engine::Input::getAxis("Horizontal");
  float mouseX = engine::Input::getAxis("Mouse X");
  if (horizontal == 0.0f && mouseX == 0.0f) {
    GotoIdleZ = true;
    return;
  }
  GotoIdleZ = false;
  // Turning right rolls the form to its right (a negative roll about its forward axis).
  float target = horizontal > 0.0f || mouseX > 0.0f ? -TurnAngle : TurnAngle;
  Turn = lerpAngle(Turn, target, 5.0f * dt);
}

void FlyBehaviour::LocalFixedUpdate() {
  BasicBehaviour& manager = *behaviourManager;
  if (ThirdPersonOrbitCamBasic* camera = manager.GetCamScript())
    camera->SetMaxVerticalAngle(flyMaxVerticalAngle);
  glm::vec3 direction = Rotating(manager.GetH(), manager.GetV());
  float boost = manager.IsSprinting() ? sprintFactor : 1.0f;
  if (engine::Rigidbody* body = manager.GetRigidBody())
    body->addForce(direction * flySpeed * 100.0f * boost, engine::ForceMode::Acceleration);
}

glm::vec3 FlyBehaviour::Rotating(float horizontal, float vertical) {
  BasicBehaviour& manager = *behaviourManager;
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  if (manager.playerCamera) forward = manager.playerCamera->transform().forward();
  // The vertical part stays: the form climbs and dives with the camera's pitch.
  if (glm::dot(forward, forward) > 0.0f) forward = glm::normalize(forward);
  // The camera's forward turned a quarter to the right in the ground plane: (0, 0, 1) gives (1, 0,
  // 0).
  glm::vec3 right{forward.z, 0.0f, -forward.x};
  glm::vec3 direction = forward * vertical + right * horizontal;
  engine::Rigidbody* body = manager.GetRigidBody();
  // Normalizing a zero vector would yield NaN, so a zero direction leaves the rotation alone.
  // Otherwise pitch and yaw come from the flight direction and roll from Turn.
  if (manager.IsMoving() && direction != glm::vec3(0.0f) && body) {
    glm::vec3 euler = engine::Transform::toEuler(engine::Transform::lookRotation(glm::normalize(direction)));
    glm::quat target = engine::Transform::fromEuler({euler.x, euler.y, Turn});
    body->moveRotation(glm::slerp(body->rotation(), target, manager.turnSmoothing));
    manager.SetLastDirection(direction);
  }
  if (std::abs(horizontal) > 0.5f || std::abs(vertical) > 0.5f) {
    setCapsuleAxis(kLying);
  } else {
    manager.Repositioning();
    setCapsuleAxis(kStanding);
  }
  return direction;
}

void FlyBehaviour::OnOverride() { setCapsuleAxis(kStanding); }

}  // namespace mechshift
