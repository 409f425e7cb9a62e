#pragma once

#include <memory>

#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshGeometry.h"

namespace engine {

// Voxelises a triangle soup tile by tile and turns the walkable surface into a Detour mesh. Tiles keep
// the voxel grid small however large the level is.
class NavMeshBuilder {
 public:
  explicit NavMeshBuilder(const NavMeshBuildSettings& settings) : settings_(settings) {}

  // Null only when the settings are invalid or memory runs out; empty geometry gives an empty mesh.
  std::shared_ptr<NavMeshData> build(const NavMeshGeometry& geometry) const;

 private:
  NavMeshBuildSettings settings_;
};

}  // namespace engine
