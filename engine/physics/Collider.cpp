/*
 * Ties a collider to its physics world: enabling adds it, disabling or destroying it takes it out,
 * and changes in between are passed on only while world_ is set. The pose helpers place objects
 * and shapes for Bullet. The body lookup and bounds() reuse earlier results as long as these still
 * hold.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/physics/PhysicsEntries.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {
// Contacts are reported in collider id order, so a run that repeats must number its colliders alike.
std::uint32_t nextColliderId = 1;
const ProcessState::Registration kReset{[] { nextColliderId = 1; }};
}  // namespace

namespace detail {

// On a position or rotation that is not finite this returns false and leaves `pose` as it was.
bool poseOf(const Transform& transform, btTransform& pose) {
  glm::vec3 position = transform.position();
  glm::quat rotation = transform.rotation();
  if (!finite(position) || !finite(rotation)) return false;
  pose.setOrigin(toBt(position));
  pose.setRotation(toBt(rotation));
  return true;
}

bool shapePoseOf(const Collider& collider, btTransform& pose) {
  return shapePoseOf(collider.transform(), collider.shapeCenter(), collider.followsRotation(), pose);
}

bool shapePoseOf(const Transform& transform, glm::vec3 shapeCenter, bool followsRotation, btTransform& pose) {
  glm::vec3 position = transform.position();
  glm::quat rotation = transform.rotation();
  // The offset scales and turns with the object even when the shape itself stays upright. Position
  // (0, 5, 0), center (0, 1, 0) and scale 2 without rotation give (0, 7, 0).
  glm::vec3 center = position + rotation * (shapeCenter * transform.lossyScale());
  glm::quat shapeRotation = followsRotation ? rotation : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  if (!finite(center) || !finite(shapeRotation)) return false;
  pose.setOrigin(toBt(center));
  pose.setRotation(toBt(shapeRotation));
  return true;
}

}  // namespace detail

// The caller can write through the reference unseen, so the world is told on every call, even one
// that only reads.
PhysicMaterial& Collider::material() {
  if (world_) world_->materialTouched(*this);
  return material_;
}

Collider::Collider() : id_(nextColliderId++) {}

// A copy gets its own id and starts unregistered, without the other's ignore list.
Collider::Collider(const Collider& other)
    : Component(other), isTrigger_(other.isTrigger_), material_(other.material_), id_(nextColliderId++) {}

Collider::~Collider() {
  // Only reached registered if the collider was never disabled; nobody is told, as it is half gone.
  if (world_) world_->removeCollider(*this, false);
}

void Collider::setIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  shapeChanged();
}

void Collider::shapeChanged() {
  if (world_) world_->colliderChanged(*this);
}

void Collider::onEnable() { PhysicsWorld::current().addCollider(*this); }

void Collider::onDisable() {
  if (world_) world_->removeCollider(*this);
}

// The binary search needs ignored_ sorted by ascending id. Only this collider's own list is
// consulted.
bool Collider::ignores(const Collider& other) const {
  return std::binary_search(ignored_.begin(), ignored_.end(), other.id_);
}

bool Collider::inWorld() const { return world_ && world_->colliderInWorld(*this); }

Rigidbody* Collider::attachedRigidbody() const {
  // Asked for every contact and hit: the walk is redone only when the hierarchy may have changed.
  if (bodyEpoch_ == detail::structureEpoch()) return body_;
  // The nearest active body wins, starting at the collider's own object; inactive ones are passed
  // over. Finding none is remembered too, so whatever changes the outcome must also change
  // structureEpoch().
  body_ = nullptr;
  for (const Object* o = &object(); o && !body_; o = o->parent())
    if (Rigidbody* body = o->getComponent<Rigidbody>(); body && body->isActiveAndEnabled()) body_ = body;
  bodyEpoch_ = detail::structureEpoch();
  return body_;
}

Bounds Collider::bounds() const {
  btTransform pose;
  if (!detail::shapePoseOf(*this, pose)) return {};
  glm::vec3 scale = transform().lossyScale();
  detail::ShapeBuild temporary;
  const btCollisionShape* shape = nullptr;
  // The registered shape serves only if it was built for exactly this scale and nothing changed
  // since. Otherwise `temporary` owns a fresh one, and it must outlive the getAabb() call.
  if (entry_ && entry_->shape.shape && entry_->builtScale == scale && !entry_->shapeDirty) {
    shape = entry_->shape.shape.get();
  } else {
    temporary = buildShape(scale);
    shape = temporary.shape.get();
  }
  // A refused shape still yields its center, with zero size.
  if (!shape) return {detail::toGlm(pose.getOrigin()), glm::vec3(0.0f)};
  btVector3 low, high;
  shape->getAabb(pose, low, high);
  return Bounds::fromMinMax(detail::toGlm(low), detail::toGlm(high));
}

}  // namespace engine
