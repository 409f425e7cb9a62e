#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/SlotList.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshData.h"

namespace engine {

class NavMeshGeometry;

// Owns the active scene's navigation mesh and moves the agents over it once per frame. The mesh is made
// on first use after each scene load from the scene's static geometry; meshes are cached by a hash of
// that geometry and the build settings, so reloading a level reuses the mesh it had. With a cache
// directory, built meshes are also kept on disk and the next process loads them instead of building.
class NavigationSystem : public EngineSystem {
 public:
  static constexpr int kFrameOrder = FrameOrder::kNavigation;
  static constexpr std::size_t kCacheSize = 4;

  NavigationSystem();
  ~NavigationSystem() override;

  // Invalid settings (non-finite, out of range) are refused with a log line and the old ones stay.
  bool setBuildSettings(const NavMeshBuildSettings& settings);
  const NavMeshBuildSettings& buildSettings() const { return settings_; }

  // The active scene's mesh, built or taken from the cache when needed. Never null (possibly empty).
  const std::shared_ptr<NavMeshData>& navMesh();
  // Makes the next use look at the scene's geometry again (it rebuilds only if the geometry changed).
  void invalidate() { current_.reset(); }
  // The mesh for explicit geometry, through the same cache.
  std::shared_ptr<NavMeshData> meshFor(const NavMeshGeometry& geometry);

  // Where built meshes are kept between runs (the data directory); none keeps them in memory only.
  void setCacheDirectory(std::optional<std::filesystem::path> directory);

  // Meshes actually built, meshes taken from the cache in memory and meshes loaded from the disk cache,
  // since the system was made.
  int buildCount() const { return builds_; }
  int cacheHits() const { return cacheHits_; }
  int diskLoads() const { return diskLoads_; }

  void afterUpdate() override;

 private:
  friend class NavMeshAgent;
  void addAgent(NavMeshAgent& agent);
  void removeAgent(NavMeshAgent& agent);

  NavMeshBuildSettings settings_;
  std::shared_ptr<NavMeshData> current_;
  std::list<std::pair<std::uint64_t, std::shared_ptr<NavMeshData>>> cache_;  // most recent first
  std::optional<NavMeshCache> diskCache_;
  SlotList<NavMeshAgent, &NavMeshAgent::systemSlot_> agents_;
  int loadListener_ = 0;
  int unloadListener_ = 0;
  int builds_ = 0;
  int cacheHits_ = 0;
  int diskLoads_ = 0;
};

}  // namespace engine
