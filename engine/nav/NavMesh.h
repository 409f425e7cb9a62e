#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "engine/nav/NavMeshPath.h"

namespace engine {

// Queries on the active scene's navigation mesh (built on first use after a scene load).
class NavMesh {
 public:
  // Area masks: bit i selects area i; area 0 is plain walkable ground (mask 1).
  static constexpr int kAllAreas = -1;
  static constexpr int kWalkableMask = 1;

  // The point of the mesh nearest to `point`, if one lies within `maxDistance` on an area of the mask.
  // Non-finite points and negative distances are refused with a log line.
  static std::optional<NavMeshHit> samplePosition(glm::vec3 point, float maxDistance, int areaMask);
  // A path over the mesh: complete, partial (ends at the reachable point closest to `to`) or invalid
  // (`from` is not on the mesh, or the input is not finite).
  static NavMeshPath calculatePath(glm::vec3 from, glm::vec3 to, int areaMask);
};

}  // namespace engine
