#pragma once

#include <memory>

#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshGeometry.h"

namespace engine {

// Voxelises a triangle soup tile by tile and turns the walkable surface into a Detour mesh. Tiles keep
// the voxel grid small however large the level is, and are built on up to `threads` threads at once (a
// level's first start waits for its mesh); the mesh does not depend on how many.
class NavMeshBuilder {
 public:
  static constexpr unsigned kMaxThreads = 8;
  // The machine's cores, up to kMaxThreads.
  static unsigned defaultThreads();

  explicit NavMeshBuilder(const NavMeshBuildSettings& settings, unsigned threads = defaultThreads())
      : settings_(settings), threads_(threads) {}

  // Null only when the settings are invalid or memory runs out; empty geometry gives an empty mesh.
  std::shared_ptr<NavMeshData> build(const NavMeshGeometry& geometry) const;

 private:
  NavMeshBuildSettings settings_;
  unsigned threads_;
};

}  // namespace engine
