/*
 * Holds a rigid body's settings and passes them on to the physics world and its Bullet body. The
 * setters for mass and damping reject bad numbers, skip unchanged values, store the rest and then
 * tell the world, if the body is in one. Velocities, forces and sleep act on the Bullet body
 * through entry_, while position and rotation go through the transform. When entry_ is null,
 * velocities are kept in the component, and forces, sleep and waking do nothing.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsEntries.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using detail::toBt;
using detail::toGlm;

// A copy takes the settings only. The velocities, entry_ and world_ keep their defaults, so it
// starts at rest, outside any world, and never shares the original's Bullet body.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      useGravity_(other.useGravity_),
      isKinematic_(other.isKinematic_),
      freezeRotation_(other.freezeRotation_) {}

// Goes through world_ rather than PhysicsWorld::current(), so destroying the component needs no
// current world.
Rigidbody::~Rigidbody() {
  if (world_) world_->removeBody(*this);
}

void Rigidbody::onEnable() { PhysicsWorld::current().addBody(*this); }

void Rigidbody::onDisable() {
  if (world_) world_->removeBody(*this);
}

void Rigidbody::setMass(float mass) {
  if (!std::isfinite(mass) || !(mass > 0.0f)) {
    Log::warning("Physics: Rigidbody on '" + object().name() + "' refused mass " + std::to_string(mass));
    return;
  }
  if (mass == mass_) return;
  mass_ = mass;
  if (world_) world_->bodySettingsChanged(*this);
}

void Rigidbody::setDrag(float drag) {
  if (!std::isfinite(drag) || drag < 0.0f) {
    Log::warning("Physics: Rigidbody on '" + object().name() + "' refused drag " + std::to_string(drag));
    return;
  }
  if (drag == drag_) return;
  drag_ = drag;
  if (world_) world_->bodySettingsChanged(*this);
}

void Rigidbody::setAngularDrag(float drag) {
  if (!std::isfinite(drag) || drag < 0.0f) {
    Log::warning("Physics: Rigidbody on '" + object().name() + "' refused angular drag " + std::to_string(drag));
    return;
  }
  if (drag == angularDrag_) return;
  angularDrag_ = drag;
  if (world_) world_->bodySettingsChanged(*this);
}

void Rigidbody::setUseGravity(bool use) {
  if (use == useGravity_) return;
  useGravity_ = use;
  if (world_) world_->bodySettingsChanged(*this);
}

// The flag counts at once, because addForce, addTorque and movePosition test isKinematic_ and not
// the Bullet body. The world hears of it through bodyChanged, not through the bodySettingsChanged
// of the other setters.
void Rigidbody::setIsKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  if (world_) world_->bodyChanged(*this);
}

void Rigidbody::setFreezeRotation(bool freeze) {
  if (freeze == freezeRotation_) return;
  freezeRotation_ = freeze;
  // Without this, angularVelocity() would still report the old spin while entry_ is null.
  if (freeze) angularVelocity_ = glm::vec3(0.0f);
  if (world_) world_->bodySettingsChanged(*this);
}

glm::vec3 Rigidbody::velocity() const { return entry_ ? toGlm(entry_->body->getLinearVelocity()) : velocity_; }

void Rigidbody::setVelocity(glm::vec3 velocity) {
  if (!addable(velocity, "velocity")) return;
  velocity_ = velocity;
  if (!entry_) return;
  entry_->body->setLinearVelocity(toBt(velocity));
  // Bullet does not move a sleeping body, so a non-zero velocity has to wake it. Zero lets it
  // sleep on.
  if (velocity != glm::vec3(0.0f)) entry_->body->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
  return entry_ ? toGlm(entry_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(glm::vec3 velocity) {
  if (!addable(velocity, "angular velocity")) return;
  if (freezeRotation_) velocity = glm::vec3(0.0f);
  angularVelocity_ = velocity;
  if (!entry_) return;
  entry_->body->setAngularVelocity(toBt(velocity));
  if (velocity != glm::vec3(0.0f)) entry_->body->activate(true);
}

glm::vec3 Rigidbody::position() const { return transform().position(); }

void Rigidbody::setPosition(glm::vec3 position) {
  if (!addable(position, "position")) return;
  transform().setPosition(position);
  // Drops a target left by movePosition, which would otherwise still be pending after the
  // teleport.
  if (entry_) entry_->targetPosition.reset();
}

glm::quat Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::setRotation(glm::quat rotation) {
  if (!detail::finite(rotation)) return;
  transform().setRotation(rotation);
  if (entry_) entry_->targetRotation.reset();
}

void Rigidbody::movePosition(glm::vec3 position) {
  if (!addable(position, "position")) return;
  if (entry_ && isKinematic_)
    entry_->targetPosition = position;
  else
    setPosition(position);
}

void Rigidbody::moveRotation(glm::quat rotation) {
  if (!detail::finite(rotation)) return;
  if (entry_ && isKinematic_)
    entry_->targetRotation = glm::normalize(rotation);
  else
    setRotation(rotation);
}

bool Rigidbody::addable(glm::vec3 value, const char* what) const {
  if (detail::finite(value)) return true;
  Log::warning("Physics: Rigidbody on '" + object().name() + "' refused a " + what + " that is not finite");
  return false;
}

void Rigidbody::addForce(glm::vec3 force, ForceMode mode) {
  // addable comes last, so a force that would be ignored anyway logs no warning.
  if (!entry_ || isKinematic_ || !addable(force, "force")) return;
  btRigidBody& body = *entry_->body;
  switch (mode) {
    case ForceMode::Force:
      body.applyCentralForce(toBt(force));
      break;
    case ForceMode::Acceleration:
      // Bullet divides by the mass again: an acceleration of 10 on mass 4 goes in as a force of 40
      // and comes out as 10.
      body.applyCentralForce(toBt(force * mass_));
      break;
    // Velocity changes use the component's mass so they work on a body whose kinematic flag was cleared
    // this frame, before Bullet has been told.
    case ForceMode::Impulse:
      body.setLinearVelocity(body.getLinearVelocity() + toBt(force / mass_));
      break;
    case ForceMode::VelocityChange:
      body.setLinearVelocity(body.getLinearVelocity() + toBt(force));
      break;
  }
  body.activate(true);
}

void Rigidbody::addRelativeForce(glm::vec3 localForce, ForceMode mode) {
  addForce(transform().rotation() * localForce, mode);
}

void Rigidbody::addTorque(glm::vec3 torque, ForceMode mode) {
  if (!entry_ || isKinematic_ || freezeRotation_ || !addable(torque, "torque")) return;
  btRigidBody& body = *entry_->body;
  switch (mode) {
    case ForceMode::Force:
      body.applyTorque(toBt(torque));
      break;
    case ForceMode::Acceleration:
      // Adds one step's worth of spin directly, which leaves the inertia out: 5 with a step of
      // 0.02 s would add 0.1 radians per second.
      body.setAngularVelocity(body.getAngularVelocity() + toBt(torque * Time::kFixedDeltaTime));
      break;
    case ForceMode::Impulse:
      body.applyTorqueImpulse(toBt(torque));
      break;
    case ForceMode::VelocityChange:
      body.setAngularVelocity(body.getAngularVelocity() + toBt(torque));
      break;
  }
  body.activate(true);
}

void Rigidbody::addExplosionForce(float force, glm::vec3 centre, float radius, float upwardsModifier, ForceMode mode) {
  if (!entry_ || isKinematic_) return;
  if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) || !detail::finite(centre)) {
    Log::warning("Physics: Rigidbody on '" + object().name() + "' refused an explosion that is not finite");
    return;
  }
  glm::vec3 at = position();
  float distance = glm::length(at - centre);
  if (radius > 0.0f && distance > radius) return;
  // At distance 4 of radius 10 the falloff is 0.6, so a force of 500 becomes 300. A radius of 0 or
  // less gives the full force at any distance.
  float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
  // With a modifier of 2, a body 3 units to the side at the centre's height gets (3, 2, 0), so
  // about 0.55 of the push goes upwards.
  glm::vec3 away = at - (centre - glm::vec3(0.0f, upwardsModifier, 0.0f));
  float length = glm::length(away);
  // A body right at the lowered centre has no direction to normalise and is pushed straight up.
  glm::vec3 direction = length > 1e-6f ? away / length : glm::vec3(0.0f, 1.0f, 0.0f);
  addForce(direction * (force * falloff), mode);
}

bool Rigidbody::isSleeping() const { return entry_ && entry_->body->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::sleep() {
  if (!entry_ || isKinematic_) return;
  // Both velocities are zeroed so that a later wakeUp() does not carry on with the old motion.
  entry_->body->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
  entry_->body->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
  entry_->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::wakeUp() {
  if (entry_ && !isKinematic_) entry_->body->activate(true);
}

}  // namespace engine
