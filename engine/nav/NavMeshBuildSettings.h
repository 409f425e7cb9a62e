#pragma once

#include <cstdint>

namespace engine {

// How the navigation mesh is carved out of the scene: the size of the agents that walk it, the steepest
// slope and the highest step they manage, and the resolution of the voxel grid it is built on.
struct NavMeshBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float maxSlope = 45.0f;      // degrees from the horizontal
  float stepHeight = 0.4f;     // highest ledge an agent climbs (the "climb")
  float cellSize = 0.0f;       // horizontal voxel size; 0 picks one that resolves radius, slope and climb
  float cellHeight = 0.1f;     // vertical voxel size
  int tileSize = 128;          // cells along a tile's side
  float minRegionArea = 2.0f;  // islands smaller than this (square units) are dropped

  // True when every value is finite and in range; what the navigation system checks before use.
  bool valid() const;
  // The cell size actually used.
  float effectiveCellSize() const;
  std::uint64_t hash() const;
};

}  // namespace engine
