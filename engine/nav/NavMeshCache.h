#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshData.h"

namespace engine {

// Built navigation meshes kept on disk, so that a level played before starts without voxelising its
// geometry again (a town costs about a second of Recast). One file per mesh, named after its key (the hash
// of the geometry and the build settings). A file is used only when it is whole and ours: its key, size,
// checksum and Detour's data layout all match, and every tile passes Detour's own checks. Anything else is
// ignored and the mesh is built (and stored) again.
class NavMeshCache {
 public:
  // The newest files kept; older ones are removed when a new one is stored (levels that changed).
  static constexpr std::size_t kKeptFiles = 32;
  static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

  explicit NavMeshCache(std::filesystem::path directory) : directory_(std::move(directory)) {}

  // The mesh stored under `key`, or null when there is none or the file is not usable (logged).
  std::shared_ptr<NavMeshData> load(std::uint64_t key, const NavMeshBuildSettings& settings) const;
  // Replaces the file for `key` (atomically: a crash leaves the old file or the new one) and trims the
  // cache. False, logged, when it cannot be written: play goes on with the mesh in memory.
  bool store(std::uint64_t key, const NavMeshData& mesh) const;
  std::filesystem::path fileFor(std::uint64_t key) const;

  // The file's bytes, and back. The same mesh always gives the same bytes.
  static std::vector<std::uint8_t> serialize(std::uint64_t key, const NavMeshData& mesh);
  static std::shared_ptr<NavMeshData> deserialize(std::span<const std::uint8_t> bytes, std::uint64_t key,
                                                  const NavMeshBuildSettings& settings, const char** problem = nullptr);
  // The mesh in a payload whose header checked out: its own checks, for bytes that came through whole but
  // were not made by serialize().
  static std::shared_ptr<NavMeshData> readPayload(std::span<const std::uint8_t> payload,
                                                  const NavMeshBuildSettings& settings, const char** problem = nullptr);

 private:
  std::filesystem::path directory_;
};

}  // namespace engine
