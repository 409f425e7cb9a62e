/*
 * Stores a sphere's radius and center, reports real changes through shapeChanged(), and builds the
 * Bullet shape or refuses with a reason.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include "engine/physics/PhysicsEntries.h"

namespace engine {

void SphereCollider::setRadius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  shapeChanged();
}

void SphereCollider::setCenter(glm::vec3 center) {
  if (center == center_) return;
  center_ = center;
  shapeChanged();
}

detail::ShapeBuild SphereCollider::buildShape(glm::vec3 scale) const {
  glm::vec3 s = glm::abs(scale);
  // The absolute scale lets mirrored objects work: radius 0.5 at scale (1, -3, 2) gives 1.5.
  float radius = radius_ * std::max({s.x, s.y, s.z});
  if (!std::isfinite(radius) || !(radius > 0.0f))
    return detail::ShapeBuild::refuse("radius must be positive and finite");
  if (!detail::finite(center_)) return detail::ShapeBuild::refuse("center must be finite");
  detail::ShapeBuild build;
  build.shape = std::make_unique<btSphereShape>(radius);
  return build;
}

}  // namespace engine
