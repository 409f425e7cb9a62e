#pragma once

#include <glm/glm.hpp>

namespace engine {

// An axis-aligned box in world or local space, kept as centre and half size. Shared by colliders,
// meshes and renderers so game code can ask either for "the bounds" and get the same type.
struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};

  static Bounds fromMinMax(glm::vec3 min, glm::vec3 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }

  glm::vec3 size() const { return extents * 2.0f; }
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }

  void encapsulate(glm::vec3 point) { *this = fromMinMax(glm::min(min(), point), glm::max(max(), point)); }
  void encapsulate(const Bounds& other) {
    *this = fromMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
  }
  bool contains(glm::vec3 point) const {
    return glm::all(glm::lessThanEqual(min(), point)) && glm::all(glm::lessThanEqual(point, max()));
  }
  bool intersects(const Bounds& other) const {
    return glm::all(glm::lessThanEqual(min(), other.max())) && glm::all(glm::lessThanEqual(other.min(), max()));
  }
  // The axis-aligned box around this box after an affine transform.
  Bounds transformed(const glm::mat4& m) const {
    glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
    glm::mat3 a = glm::mat3(m);
    glm::vec3 e{0.0f};
    for (int col = 0; col < 3; ++col) e += glm::abs(a[col]) * extents[col];
    return {c, e};
  }
};

}  // namespace engine
