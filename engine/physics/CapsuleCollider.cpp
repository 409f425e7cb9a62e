/*
 * Turns a capsule's radius, height, axis and center into a Bullet shape. The setters skip a value
 * equal to the stored one and otherwise report the change through shapeChanged(). Of the values
 * they take only the axis is checked on the way in; the others are stored as given, and
 * buildShape() refuses unusable ones.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsEntries.h"

namespace engine {

void CapsuleCollider::setRadius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
  if (height == height_) return;
  height_ = height;
  shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
  if (axis < 0 || axis > 2) {
    Log::warning("Physics: CapsuleCollider on '" + object().name() + "' refused direction " + std::to_string(axis));
    return;
  }
  if (axis == direction_) return;
  direction_ = axis;
  shapeChanged();
}

void CapsuleCollider::setCenter(glm::vec3 center) {
  if (center == center_) return;
  center_ = center;
  shapeChanged();
}

detail::ShapeBuild CapsuleCollider::buildShape(glm::vec3 scale) const {
  glm::vec3 s = glm::abs(scale);
  // The caps stay round, so the larger of the two scales across the axis sets the radius. With
  // direction 1, scale (2, 3, 1) and the default sizes, radius is 1 and height 6.
  float across = direction_ == 0 ? std::max(s.y, s.z) : direction_ == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
  float radius = radius_ * across;
  float height = height_ * s[direction_];
  if (!std::isfinite(radius) || !(radius > 0.0f))
    return detail::ShapeBuild::refuse("radius must be positive and finite");
  if (!std::isfinite(height) || height < 0.0f)
    return detail::ShapeBuild::refuse("height must be finite and not negative");
  if (!detail::finite(center_)) return detail::ShapeBuild::refuse("center must be finite");
  // Bullet wants the length between the cap centers: height 6 and radius 1 leave 4.
  float straight = std::max(0.0f, height - 2.0f * radius);
  detail::ShapeBuild build;
  if (direction_ == 0)
    build.shape = std::make_unique<btCapsuleShapeX>(radius, straight);
  else if (direction_ == 1)
    build.shape = std::make_unique<btCapsuleShape>(radius, straight);
  else
    build.shape = std::make_unique<btCapsuleShapeZ>(radius, straight);
  return build;
}

}  // namespace engine
