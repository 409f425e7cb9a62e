#pragma once

#include <string>

#include <glm/glm.hpp>

#include "game/player/GenericBehaviour.h"

namespace engine {
class CapsuleCollider;
}

namespace mechshift {

// Default movement of the humanoid: turns the body toward the camera-relative input and lets the
// animation's root motion carry it at the pace of "Speed"; jumps with an impulse and slides along walls.
class MoveBehaviour : public GenericBehaviour {
 public:
  // Material friction of the capsule on the ground; a moving jump drops it to 0 so walls do not hold the
  // form in the air.
  static constexpr float kGroundFriction = 0.6f;

  float walkSpeed = 0.15f;
  float runSpeed = 1.0f;
  float sprintSpeed = 2.0f;
  float speedDampTime = 0.1f;
  std::string jumpButton = "Jump";
  float jumpHeight = 1.5f;
  float jumpIntertialForce = 10.0f;
  float speed = 0.0f;
  float speedSeeker = 0.0f;
  int jumpBool = 0;
  int groundedBool = 0;
  bool jump = false;
  bool isColliding = false;

  void start() override;
  void update() override;
  void LocalFixedUpdate() override;

  void onCollisionEnter(const engine::Collision& collision) override;
  void onCollisionStay(const engine::Collision& collision) override;
  void onCollisionExit(const engine::Collision& collision) override;

 private:
  void MovementManagement(float horizontal, float vertical);
  void JumpManagement();
  // Turns toward the camera-relative input and returns that direction (zero without input).
  glm::vec3 Rotating(float horizontal, float vertical);
  void setFriction(float friction);
  void slideAlongWall(const engine::Collision& collision);

  glm::vec3 pendingSlide_{0.0f};
};

}  // namespace mechshift
