#pragma once

#include "engine/physics/Collider.h"

namespace engine {

enum CollisionFlags : int { CollisionNone = 0, CollisionSides = 1, CollisionAbove = 2, CollisionBelow = 4 };

// An upright capsule moved only by move(): it sweeps through the world, stops at what it meets and slides
// along it, climbs slopes up to `slopeLimit` degrees and steps over ledges up to `stepOffset`. It has no
// gravity of its own; callers add the fall to the vector they pass. It ignores triggers while moving but
// sets them off like a body would, and dynamic bodies bump into it.
class CharacterController : public Collider {
 public:
  CharacterController() = default;
  // A copy starts without the last move's flags and velocity.
  CharacterController(const CharacterController& other);

  float radius() const { return radius_; }
  void setRadius(float radius);
  float height() const { return height_; }
  void setHeight(float height);
  glm::vec3 center() const { return center_; }
  void setCenter(glm::vec3 center);
  float slopeLimit() const { return slopeLimit_; }
  void setSlopeLimit(float degrees) { slopeLimit_ = glm::clamp(degrees, 0.0f, 180.0f); }
  float stepOffset() const { return stepOffset_; }
  void setStepOffset(float offset) { stepOffset_ = glm::max(offset, 0.0f); }

  // Moves by `motion` (world units) and returns which sides were touched (CollisionFlags bits).
  int move(glm::vec3 motion);
  // Touching ground below at the end of the last move.
  bool isGrounded() const { return (flags_ & CollisionBelow) != 0; }
  int collisionFlags() const { return flags_; }
  // Distance actually travelled in the last move over the frame time.
  glm::vec3 velocity() const { return velocity_; }

  glm::vec3 shapeCenter() const override { return center_; }
  detail::ShapeBuild buildShape(glm::vec3 scale) const override;
  const char* typeName() const override { return "CharacterController"; }
  bool followsRotation() const override { return false; }

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  glm::vec3 center_{0.0f};
  float slopeLimit_ = 45.0f;
  float stepOffset_ = 0.3f;
  int flags_ = CollisionNone;
  glm::vec3 velocity_{0.0f};
};

}  // namespace engine
