#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere around `center`; the radius scales with the largest axis of the object's scale.
class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  // Takes effect at once: the shape is rebuilt before the next step or query.
  void setRadius(float radius);
  glm::vec3 center() const { return center_; }
  void setCenter(glm::vec3 center);

  glm::vec3 shapeCenter() const override { return center_; }
  detail::ShapeBuild buildShape(glm::vec3 scale) const override;
  const char* typeName() const override { return "SphereCollider"; }

 private:
  float radius_ = 0.5f;
  glm::vec3 center_{0.0f};
};

}  // namespace engine
