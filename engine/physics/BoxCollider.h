#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// An oriented box of `size` (full edge lengths, in the object's local space) around `center`. A zero edge
// makes a thin plate.
class BoxCollider : public Collider {
 public:
  glm::vec3 size() const { return size_; }
  void setSize(glm::vec3 size);
  glm::vec3 center() const { return center_; }
  void setCenter(glm::vec3 center);

  glm::vec3 shapeCenter() const override { return center_; }
  detail::ShapeBuild buildShape(glm::vec3 scale) const override;
  const char* typeName() const override { return "BoxCollider"; }

 private:
  glm::vec3 size_{1.0f};
  glm::vec3 center_{0.0f};
};

}  // namespace engine
