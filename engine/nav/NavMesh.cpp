/*
 * Forwards each static query to the mesh held by the current engine's navigation system; without a
 * mesh, a sample finds nothing and a path comes back as a default NavMeshPath.
 */
#include "engine/nav/NavMesh.h"

#include "engine/core/Engine.h"
#include "engine/nav/NavigationSystem.h"

namespace engine {

std::optional<NavMeshHit> NavMesh::samplePosition(glm::vec3 point, float maxDistance, int areaMask) {
  const auto& mesh = Engine::current().system<NavigationSystem>().navMesh();
  return mesh ? mesh->samplePosition(point, maxDistance, areaMask) : std::nullopt;
}

NavMeshPath NavMesh::calculatePath(glm::vec3 from, glm::vec3 to, int areaMask) {
  const auto& mesh = Engine::current().system<NavigationSystem>().navMesh();
  return mesh ? mesh->calculatePath(from, to, areaMask) : NavMeshPath{};
}

}  // namespace engine
