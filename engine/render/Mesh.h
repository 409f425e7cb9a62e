#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Bounds.h"

namespace engine {

// Triangle geometry for renderers (and for mesh colliders and navigation builds that take it as input).
// Triangles wind so that cross(b - a, c - a) points the way the surface faces (clockwise seen from the
// front in our left-handed space). Bounds are kept in step with the vertices.
class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // Replaces the geometry. Normals and uvs are either empty or one per vertex; indices come in threes and
  // stay within the vertices; positions are finite. Anything else is logged and leaves the mesh empty.
  bool set(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices, std::vector<glm::vec3> normals = {},
           std::vector<glm::vec2> uvs = {});
  void clear();

  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<glm::vec3>& normals() const { return normals_; }
  const std::vector<glm::vec2>& uvs() const { return uvs_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  std::size_t triangleCount() const { return indices_.size() / 3; }
  bool empty() const { return vertices_.empty(); }
  // Local-space box around every vertex; zero-sized at the origin for an empty mesh.
  const Bounds& bounds() const { return bounds_; }
  // Face normals averaged at each vertex (for meshes made without normals).
  void recalculateNormals();

  // Procedural shapes centred on the origin, in the same proportions as the colliders of those names.
  // Sizes that are negative, zero or not finite, and fewer than 3 segments, are logged and give an empty
  // mesh.
  static Mesh box(glm::vec3 size = glm::vec3(1.0f));
  static Mesh sphere(float radius = 0.5f, int segments = 24, int rings = 16);
  // Upright along Y; `height` is the whole length, caps included (never less than the diameter).
  static Mesh capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int capRings = 8);
  static Mesh cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
  // Flat on XZ, facing up, `subdivisions` cells along each side.
  static Mesh plane(glm::vec2 size = glm::vec2(10.0f), int subdivisions = 1);

  struct Part {
    const Mesh* mesh;
    glm::mat4 transform{1.0f};
  };
  // One mesh made of several placed ones (a car from a box body and cylinder wheels).
  static Mesh merge(const std::vector<Part>& parts, std::string name = "Merged");

 private:
  void recalculateBounds();

  std::string name_ = "Mesh";
  std::vector<glm::vec3> vertices_;
  std::vector<glm::vec3> normals_;
  std::vector<glm::vec2> uvs_;
  std::vector<std::uint32_t> indices_;
  Bounds bounds_;
};

}  // namespace engine
