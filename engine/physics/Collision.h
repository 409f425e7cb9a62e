#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Collider;
class Object;
class Rigidbody;
class Transform;

struct ContactPoint {
  glm::vec3 point{0.0f};
  // Points from the other collider towards the one receiving the callback (up for a body resting on a
  // floor).
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  // Negative while the shapes overlap.
  float separation = 0.0f;
};

// What a contact callback learns about the other side. The pointers are valid for the callback only.
struct Collision {
  Collider* collider = nullptr;        // the other collider
  Rigidbody* rigidbody = nullptr;      // the body that collider belongs to, if any
  std::vector<ContactPoint> contacts;  // empty on exit
  // Velocity of the other side relative to the receiver, taken before the step that made the contact.
  glm::vec3 relativeVelocity{0.0f};

  Object& object() const;
  Transform& transform() const;
};

}  // namespace engine
