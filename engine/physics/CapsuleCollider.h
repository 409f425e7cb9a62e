#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A capsule around `center` along a local axis: `direction` 0 is X, 1 is Y (standing), 2 is Z (lying
// along forward). `height` is the full length including both caps; below twice the radius it is a
// sphere.
class CapsuleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float radius);
  float height() const { return height_; }
  void setHeight(float height);
  int direction() const { return direction_; }
  // Values outside 0..2 are refused with a log line.
  void setDirection(int axis);
  glm::vec3 center() const { return center_; }
  void setCenter(glm::vec3 center);

  glm::vec3 shapeCenter() const override { return center_; }
  detail::ShapeBuild buildShape(glm::vec3 scale) const override;
  const char* typeName() const override { return "CapsuleCollider"; }

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
  glm::vec3 center_{0.0f};
};

}  // namespace engine
