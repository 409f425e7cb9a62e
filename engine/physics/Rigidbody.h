#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

class PhysicsWorld;

namespace detail {
struct BodyEntry;
}

enum class ForceMode {
  Force,           // mass-scaled, spread over the next step
  Acceleration,    // like Force, mass ignored
  Impulse,         // mass-scaled, at once
  VelocityChange,  // mass ignored, at once
};

// A simulated body made of the colliders on its object and its children. A kinematic body is moved by
// its transform (or movePosition) and pushes dynamic bodies without being pushed back; a dynamic body is
// moved by the simulation, which writes its pose back to the transform after every step. Setting the
// transform of a dynamic body teleports it and keeps its velocity. The centre of mass is the object's
// origin.
class Rigidbody : public Component {
 public:
  Rigidbody() = default;
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  float mass() const { return mass_; }
  // Refused with a log line unless positive and finite.
  void setMass(float mass);
  // Linear damping: velocity shrinks by 1 / (1 + drag * step) every step.
  float drag() const { return drag_; }
  void setDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool use);
  bool isKinematic() const { return isKinematic_; }
  void setIsKinematic(bool kinematic);
  bool freezeRotation() const { return freezeRotation_; }
  void setFreezeRotation(bool freeze);

  glm::vec3 velocity() const;
  void setVelocity(glm::vec3 velocity);
  // Radians per second, world axes.
  glm::vec3 angularVelocity() const;
  void setAngularVelocity(glm::vec3 velocity);

  // Teleport body and transform together.
  glm::vec3 position() const;
  void setPosition(glm::vec3 position);
  glm::quat rotation() const;
  void setRotation(glm::quat rotation);
  // Kinematic bodies move there over the next step (pushing what is in the way); dynamic ones teleport.
  void movePosition(glm::vec3 position);
  void moveRotation(glm::quat rotation);

  // Forces on a kinematic body, or on a body that is not in the world, are ignored; non-finite values are
  // refused with a log line.
  void addForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
  void addRelativeForce(glm::vec3 localForce, ForceMode mode = ForceMode::Force);
  void addTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);
  // A push away from `centre` (lowered by `upwardsModifier` for the direction, which throws things up),
  // weakening linearly to nothing at `radius` from the body's position; radius 0 means no falloff.
  void addExplosionForce(float force, glm::vec3 centre, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  bool isSleeping() const;
  void sleep();
  void wakeUp();

  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  bool addable(glm::vec3 value, const char* what) const;

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool freezeRotation_ = false;
  // Kept here while the body is out of the world, so it comes back moving as it left.
  glm::vec3 velocity_{0.0f};
  glm::vec3 angularVelocity_{0.0f};
  detail::BodyEntry* entry_ = nullptr;
  PhysicsWorld* world_ = nullptr;
};

}  // namespace engine
