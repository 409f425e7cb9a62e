#include "engine/physics/BoxCollider.h"

#include <algorithm>

#include "engine/physics/PhysicsEntries.h"

namespace engine {

namespace {
// A zero edge becomes a plate this thin, which Bullet's box tests handle.
constexpr float kThinnestHalfEdge = 0.005f;
constexpr float kBoxMargin = 0.04f;
}  // namespace

void BoxCollider::setSize(glm::vec3 size) {
  if (size == size_) return;
  size_ = size;
  shapeChanged();
}

void BoxCollider::setCenter(glm::vec3 center) {
  if (center == center_) return;
  center_ = center;
  shapeChanged();
}

detail::ShapeBuild BoxCollider::buildShape(glm::vec3 scale) const {
  glm::vec3 half = 0.5f * size_ * glm::abs(scale);
  if (!detail::finite(half) || !detail::finite(center_))
    return detail::ShapeBuild::refuse("size and center must be finite");
  if (glm::any(glm::lessThan(size_, glm::vec3(0.0f)))) return detail::ShapeBuild::refuse("size must not be negative");
  half = glm::max(half, glm::vec3(kThinnestHalfEdge));
  detail::ShapeBuild build;
  auto box = std::make_unique<btBoxShape>(detail::toBt(half));
  // The margin lies inside the box; it must fit in the thinnest half edge.
  box->setMargin(std::min(kBoxMargin, 0.5f * std::min({half.x, half.y, half.z})));
  build.shape = std::move(box);
  return build;
}

}  // namespace engine
