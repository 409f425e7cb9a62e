#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// A static triangle mesh (three indices per triangle, local space). It cannot be part of a Rigidbody:
// under one it is rejected with a log line. Ground, buildings and other level geometry use it.
class MeshCollider : public Collider {
 public:
  // Rejected (with a log line, once placed) when the index count is not a multiple of three, an index is
  // out of range or a vertex is not finite.
  void setMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }

  detail::ShapeBuild buildShape(glm::vec3 scale) const override;
  const char* typeName() const override { return "MeshCollider"; }

 private:
  std::vector<glm::vec3> vertices_;
  std::vector<std::uint32_t> indices_;
};

}  // namespace engine
