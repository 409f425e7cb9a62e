#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class NavMeshPathStatus {
  Complete,  // reaches the destination
  Partial,   // ends at the reachable point closest to the destination
  Invalid,   // no path at all (start off the mesh, bad input, no mesh)
};

// The corners of a path over the navigation mesh, from its start to its end.
struct NavMeshPath {
  std::vector<glm::vec3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::Invalid;

  float length() const {
    float total = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i) total += glm::distance(corners[i - 1], corners[i]);
    return total;
  }
};

// The point of the mesh nearest to a sampled position.
struct NavMeshHit {
  glm::vec3 position{0.0f};
  float distance = 0.0f;
  int area = 0;
};

}  // namespace engine
