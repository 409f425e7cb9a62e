/*
 * Keeps each pose relative to the parent and works out world values by walking up the parents on
 * every call, with no cached result. World setters convert into the parent's space, write the
 * local value and call touch() to stamp the change. A parent's change does not stamp its children,
 * so changedSince() has to check the whole chain.
 */
#include "engine/core/Transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Object.h"

namespace engine {

namespace {
// Brings an angle into [0, 360): 725 gives 5, and -90 gives 270.
float wrapDegrees(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f) wrapped += 360.0f;
  // fmod of a value just below 0 can round up to exactly 360.
  if (wrapped >= 360.0f) wrapped -= 360.0f;
  return wrapped;
}
}  // namespace

const Transform* Transform::parentTransform() const {
  Object* parent = owner_->parent();
  return parent ? &parent->transform() : nullptr;
}

glm::vec3 Transform::position() const {
  const Transform* parent = parentTransform();
  return parent ? parent->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(glm::vec3 world) {
  const Transform* parent = parentTransform();
  localPosition_ = parent ? parent->inverseTransformPoint(world) : world;
  touch();
}

glm::quat Transform::rotation() const {
  const Transform* parent = parentTransform();
  return parent ? parent->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(glm::quat world) {
  const Transform* parent = parentTransform();
  // World rotation is parent * local, so the parent's inverse goes on the left. Normalizing keeps
  // rounding errors from building up.
  localRotation_ = glm::normalize(parent ? glm::inverse(parent->rotation()) * world : world);
  touch();
}

glm::vec3 Transform::lossyScale() const {
  const Transform* parent = parentTransform();
  // Multiplies axis by axis and ignores rotation between levels, so it is only approximate for a
  // rotated child of an unevenly scaled parent.
  return parent ? parent->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::transformPoint(glm::vec3 local) const {
  // Scale, then rotate, then shift: with scale 2, no rotation and position (5, 0, 0), the point
  // (1, 0, 0) becomes (7, 0, 0).
  glm::vec3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
  const Transform* parent = parentTransform();
  return parent ? parent->transformPoint(inParent) : inParent;
}

glm::vec3 Transform::inverseTransformPoint(glm::vec3 world) const {
  const Transform* parent = parentTransform();
  // Undoes the outermost parent first, then this transform's steps in reverse: 7 - 5 = 2, and 2 /
  // 2 = 1.
  glm::vec3 inParent = parent ? parent->inverseTransformPoint(world) : world;
  glm::vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
  // An axis scaled by 0 has no inverse; 0 keeps infinities and NaN out of the result.
  auto safeDivide = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
  return {safeDivide(unrotated.x, localScale_.x), safeDivide(unrotated.y, localScale_.y),
          safeDivide(unrotated.z, localScale_.z)};
}

glm::mat4 Transform::localMatrix() const {
  return glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
         glm::scale(glm::mat4(1.0f), localScale_);
}

glm::mat4 Transform::localToWorld() const {
  const Transform* parent = parentTransform();
  return parent ? parent->localToWorld() * localMatrix() : localMatrix();
}

void Transform::translate(glm::vec3 delta, Space space) {
  // The delta is in world units in both spaces: Self turns it but does not scale it.
  setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(glm::vec3 eulerDegrees, Space space) {
  glm::quat delta = fromEuler(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    localRotation_ = glm::normalize(localRotation_ * delta);
    touch();
  } else {
    setRotation(delta * rotation());
  }
}

void Transform::watch() {
  // Marked transforms have marked parents, so the walk stops at the first one.
  for (Object* o = owner_; o && !o->transform().watched_; o = o->parent()) o->transform().watched_ = true;
}

bool Transform::changedSince(std::uint64_t stamp) const {
  for (const Transform* t = this; t; t = t->parentTransform())
    if (t->changed_ > stamp) return true;
  return false;
}

void Transform::lookAt(glm::vec3 worldTarget, glm::vec3 worldUp) {
  glm::vec3 direction = worldTarget - position();
  // A target at this very position gives no direction, and normalizing it would yield NaN, so the
  // rotation is kept.
  if (glm::dot(direction, direction) < 1e-12f) return;
  setRotation(lookRotation(direction, worldUp));
}

glm::quat Transform::fromEuler(glm::vec3 degrees) {
  glm::vec3 r = glm::radians(degrees);
  glm::quat yaw = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  glm::quat pitch = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  glm::quat roll = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return glm::normalize(yaw * pitch * roll);
}

glm::vec3 Transform::toEuler(glm::quat q) {
  // Rows of the rotation matrix R = Ry * Rx * Rz; glm stores columns, so m[col][row].
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  float m12 = m[2][1];
  // m12 is -sin(pitch); rounding can push it just past 1, where asin returns NaN.
  float pitch = std::asin(glm::clamp(-m12, -1.0f, 1.0f));
  float yaw, roll;
  // Beyond about 89.2 degrees of pitch both atan2 arguments below come close to 0 and the angles
  // turn unstable.
  if (std::abs(m12) < 0.9999f) {
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: yaw and roll turn about the same axis, so put it all in yaw.
    yaw = std::atan2(-m[0][2], m[0][0]);
    roll = 0.0f;
  }
  return {wrapDegrees(glm::degrees(pitch)), wrapDegrees(glm::degrees(yaw)), wrapDegrees(glm::degrees(roll))};
}

glm::quat Transform::lookRotation(glm::vec3 forward, glm::vec3 up) {
  glm::vec3 f = glm::normalize(forward);
  // With up +Y and forward +Z this gives right +X; its length shrinks to 0 as the two become
  // parallel.
  glm::vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-12f) {
    // Forward is parallel to up: any perpendicular right will do.
    r = glm::cross(glm::vec3(0, 0, 1), f);
    // Forward lies along Z as well, so X is certain to be perpendicular.
    if (glm::dot(r, r) < 1e-12f) r = glm::vec3(1, 0, 0);
  }
  r = glm::normalize(r);
  // Up is rebuilt from the other two axes, so the three are perpendicular even when the given up
  // was tilted.
  glm::vec3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

}  // namespace engine
