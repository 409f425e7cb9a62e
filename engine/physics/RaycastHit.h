#pragma once

#include <glm/glm.hpp>

namespace engine {

class Collider;
class Object;
class Rigidbody;
class Transform;

// One hit of a ray, line or sphere cast. The pointers are valid until the end of the frame; keep a
// Handle if the hit is needed later.
struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;

  Object& object() const;
  Transform& transform() const;
};

}  // namespace engine
