/*
 * Holds a triangle mesh as plain vertex and index lists and builds a Bullet triangle shape from
 * them when asked. setMesh stores the lists unchecked and reports the change; buildShape does the
 * checking and answers bad data with a refusal that names the reason.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/physics/PhysicsEntries.h"

namespace engine {

void MeshCollider::setMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  shapeChanged();
}

detail::ShapeBuild MeshCollider::buildShape(glm::vec3 scale) const {
  if (indices_.empty()) return detail::ShapeBuild::refuse("the mesh has no triangles");
  if (indices_.size() % 3 != 0) return detail::ShapeBuild::refuse("the index count is not a multiple of three");
  for (std::uint32_t index : indices_)
    if (index >= vertices_.size()) return detail::ShapeBuild::refuse("an index is out of range");
  if (!detail::finite(scale)) return detail::ShapeBuild::refuse("its scale is not finite");
  for (glm::vec3 v : vertices_)
    if (!detail::finite(v)) return detail::ShapeBuild::refuse("a vertex is not finite");

  auto mesh = std::make_shared<btTriangleMesh>(true, false);
  for (std::size_t i = 0; i < indices_.size(); i += 3)
    mesh->addTriangle(detail::toBt(vertices_[indices_[i]] * scale), detail::toBt(vertices_[indices_[i + 1]] * scale),
                      detail::toBt(vertices_[indices_[i + 2]] * scale), false);
  detail::ShapeBuild build;
  build.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
  // The shape keeps only a pointer to the mesh, so the mesh has to travel with it and outlive it.
  build.keepAlive = mesh;
  return build;
}

}  // namespace engine
