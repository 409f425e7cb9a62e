/*
 * Turns movement input into the humanoid's heading, animator speed, jumps and wall slides. update
 * only records a jump press; LocalFixedUpdate does the work, first adding a stored wall push, then
 * setting heading and speed, then running the jump. The collision callbacks feed it through
 * isColliding and pendingSlide_. The animator's jump flag carries the state of a jump: it is set
 * at take-off, cleared on landing, and read in between to tell a jump from a walk off an edge.
 */
#include "game/player/MoveBehaviour.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/BasicBehaviour.h"

namespace mechshift {

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

bool nonZero(glm::vec3 v) { return v != glm::vec3(0.0f); }

}  // namespace

void MoveBehaviour::start() {
  jumpBool = engine::Animator::stringToHash("Jump");
  groundedBool = engine::Animator::stringToHash("Grounded");
  if (!behaviourManager) return;
  if (auto* anim = behaviourManager->GetAnim()) anim->setBool(groundedBool, true);
  behaviourManager->SubscribeBehaviour(*this);
  behaviourManager->RegisterDefaultBehaviour(behaviourCode);
  speedSeeker = runSpeed;
}

// A press lasts one frame, and a frame may pass without a physics step, so the press is kept in
// jump until the landing clears it. Further presses meanwhile change nothing.
void MoveBehaviour::update() {
  if (!behaviourManager) return;
  if (!jump && engine::Input::getButtonDown(jumpButton) && behaviourManager->IsCurrentBehaviour(behaviourCode) &&
      !behaviourManager->IsOverriding())
    jump = true;
}

void MoveBehaviour::LocalFixedUpdate() {
  if (pendingSlide_ != glm::vec3(0.0f)) {
    if (engine::Rigidbody* body = behaviourManager->GetRigidBody())
      body->addForce(pendingSlide_, engine::ForceMode::VelocityChange);
    pendingSlide_ = glm::vec3(0.0f);
  }
  MovementManagement(behaviourManager->GetH(), behaviourManager->GetV());
  // Runs after MovementManagement because it reads back the animator speed written there to tell a
  // moving jump from a standing one.
  JumpManagement();
}

void MoveBehaviour::MovementManagement(float horizontal, float vertical) {
  engine::Rigidbody* body = behaviourManager->GetRigidBody();
  engine::Animator* anim = behaviourManager->GetAnim();
  if (body) {
    if (behaviourManager->IsGrounded()) {
      body->setUseGravity(true);
    } else if (anim && !anim->getBool(jumpBool) && body->velocity().y > 0.0f) {
      // Walking off a ramp must not launch the form: only a jump climbs.
      glm::vec3 velocity = body->velocity();
      velocity.y = 0.0f;
      body->setVelocity(velocity);
    }
  }

  Rotating(horizontal, vertical);

  // Capped so that a diagonal is no faster: (1, 1) has length 1.41 and counts as 1, while (0.3,
  // 0.4) gives 0.5.
  speed = std::min(glm::length(glm::vec2(horizontal, vertical)), 1.0f);
  // The wheel moves the pace between walkSpeed and runSpeed. The upper bound takes the larger of
  // the two because std::clamp is undefined when its low bound exceeds its high one.
  speedSeeker =
      std::clamp(speedSeeker + engine::Input::getAxis("Mouse ScrollWheel"), walkSpeed, std::max(walkSpeed, runSpeed));
  speed *= speedSeeker;
  if (behaviourManager->IsSprinting()) speed = sprintSpeed;
  if (anim) anim->setFloat(speedFloat, speed, speedDampTime, engine::Time::deltaTime());
}

glm::vec3 MoveBehaviour::Rotating(float horizontal, float vertical) {
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  if (behaviourManager->playerCamera) forward = behaviourManager->playerCamera->transform().forward();
  // Only the camera's heading counts, not its pitch. A camera looking straight down leaves a zero
  // vector, which cannot be normalized, hence the fallback to world z.
  forward.y = 0.0f;
  forward = nonZero(forward) ? glm::normalize(forward) : glm::vec3(0.0f, 0.0f, 1.0f);
  // Forward turned a quarter about the up axis: (0, 0, 1) gives (1, 0, 0). It keeps unit length,
  // so it needs no normalize.
  const glm::vec3 right{forward.z, 0.0f, -forward.x};
  const glm::vec3 target = forward * vertical + right * horizontal;

  if (behaviourManager->IsMoving() && nonZero(target)) {
    if (engine::Rigidbody* body = behaviourManager->GetRigidBody()) {
      const glm::quat facing = engine::Transform::lookRotation(target, kUp);
      body->moveRotation(glm::slerp(body->rotation(), facing, behaviourManager->turnSmoothing));
    }
    behaviourManager->SetLastDirection(target);
  }
  // A light touch of the stick keeps the form upright and facing its last direction.
  if (std::abs(horizontal) <= 0.9f && std::abs(vertical) <= 0.9f) behaviourManager->Repositioning();
  return target;
}

void MoveBehaviour::JumpManagement() {
  engine::Animator* anim = behaviourManager->GetAnim();
  engine::Rigidbody* body = behaviourManager->GetRigidBody();
  if (!anim) return;
  const bool jumping = anim->getBool(jumpBool);

  if (jump && !jumping && behaviourManager->IsGrounded()) {
    behaviourManager->LockTempBehaviour(behaviourCode);
    anim->setBool(jumpBool, true);
    // A standing jump is the animation alone; a moving one leaves the ground.
    if (anim->getFloat(speedFloat) > 0.1f && body) {
      setFriction(0.0f);
      glm::vec3 velocity = body->velocity();
      velocity.y = 0.0f;
      body->setVelocity(velocity);
      // The speed needed to rise jumpHeight, from v * v = 2 * g * h: with a gravity of 9.81 and a
      // height of 1.5 it is about 5.4. The vertical speed was zeroed above so that this alone sets
      // the height.
      const float takeOff = std::sqrt(2.0f * std::abs(engine::Physics::gravity().y) * jumpHeight);
      body->addForce(kUp * takeOff, engine::ForceMode::VelocityChange);
    }
    return;
  }
  if (!jumping) return;

  const bool grounded = behaviourManager->IsGrounded();
  // The forward push lasts only while nothing is touched, so a wall met in the air is not pressed
  // against.
  if (body && !grounded && !isColliding && behaviourManager->GetTempLockStatus()) {
    const float push = jumpIntertialForce * glm::length(engine::Physics::gravity()) * sprintSpeed;
    body->addForce(transform().forward() * push, engine::ForceMode::Acceleration);
  }
  // Needs a downward speed as well as ground, since just after take-off the body can still count
  // as grounded while it rises. The branch undoes what take-off set and frees jump for the next
  // press.
  if (body && body->velocity().y < 0.0f && grounded) {
    anim->setBool(groundedBool, true);
    setFriction(kGroundFriction);
    jump = false;
    anim->setBool(jumpBool, false);
    behaviourManager->UnlockTempBehaviour(behaviourCode);
  }
}

void MoveBehaviour::setFriction(float friction) {
  if (auto* capsule = object().getComponent<engine::CapsuleCollider>()) {
    capsule->material().dynamicFriction = friction;
    capsule->material().staticFriction = friction;
  }
}

void MoveBehaviour::onCollisionEnter(const engine::Collision& collision) {
  isColliding = true;
  slideAlongWall(collision);
}

void MoveBehaviour::onCollisionStay(const engine::Collision& collision) {
  isColliding = true;
  slideAlongWall(collision);
}

void MoveBehaviour::onCollisionExit(const engine::Collision&) {
  // If another collider is still touched, its next onCollisionStay sets this again.
  isColliding = false;
  pendingSlide_ = glm::vec3(0.0f);
}

void MoveBehaviour::slideAlongWall(const engine::Collision& collision) {
  if (!behaviourManager || !behaviourManager->IsCurrentBehaviour(behaviourCode) || collision.contacts.empty()) return;
  const glm::vec3 normal = collision.contacts.front().normal;
  if (normal.y > 0.1f) return;
  engine::Animator* anim = behaviourManager->GetAnim();
  if (!anim) return;
  const glm::vec3 forward = transform().forward();
  // Removes the part of forward that points into the wall: forward (0.6, 0, 0.8) against normal
  // (0, 0, -1) leaves (0.6, 0, 0). It is normalized below, so the push has the animation's full
  // speed whatever the angle.
  glm::vec3 along = forward - normal * glm::dot(forward, normal);
  if (!nonZero(along)) return;  // running straight into the wall: nothing to slide along
  // The animation sets the body's pace once a frame, after the physics steps, so a push given here
  // would be overwritten before it moved anything; the next physics step applies it instead.
  pendingSlide_ = glm::normalize(along) * glm::length(anim->velocity());
}

}  // namespace mechshift
