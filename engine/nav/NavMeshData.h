#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshPath.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

// One built navigation mesh with its query object. Shared between the navigation system's cache and the
// agents walking on it, so a mesh outlives a scene change until the last agent has let go of it.
class NavMeshData {
 public:
  using PolyRef = unsigned int;
  static constexpr int kMaxPathPolys = 2048;
  static constexpr int kQueryNodes = 8192;

  // Takes ownership of `mesh` (may hold no tiles: an empty scene).
  NavMeshData(dtNavMesh* mesh, const NavMeshBuildSettings& settings, glm::vec3 boundsMin, glm::vec3 boundsMax);
  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  // Nearest point of the mesh within `maxDistance` of `point` on an area the mask includes.
  std::optional<NavMeshHit> samplePosition(glm::vec3 point, float maxDistance, int areaMask) const;
  // Path between two points; a destination that cannot be reached gives a partial path to the nearest
  // reachable point, a start off the mesh an invalid one.
  NavMeshPath calculatePath(glm::vec3 from, glm::vec3 to, int areaMask) const;

  // A polygon corridor from a place on the mesh toward `target`, with where it ends (the target, or the
  // reachable point nearest to it). Empty and invalid when nothing on the mesh leads toward the target.
  // The polygons live in the mesh's own buffer until its next query.
  struct PolyPath {
    const PolyRef* polys = nullptr;
    int count = 0;
    glm::vec3 end{0.0f};
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;
  };
  PolyPath findPolyPath(PolyRef startRef, glm::vec3 start, glm::vec3 target, const dtQueryFilter& filter) const;
  // The corners of the shortest line through a polygon corridor, `start` and `end` included.
  std::vector<glm::vec3> straightPath(glm::vec3 start, glm::vec3 end, const PolyRef* polys, int count) const;

  // Nearest polygon within `halfExtents` of `point`; 0 when there is none.
  PolyRef findNearest(glm::vec3 point, glm::vec3 halfExtents, const dtQueryFilter& filter, glm::vec3& nearest) const;
  // How far around a point agents and path ends look for the mesh.
  glm::vec3 searchExtents() const;

  dtNavMeshQuery* query() const { return query_.get(); }
  const dtNavMesh& mesh() const { return *mesh_; }
  const NavMeshBuildSettings& settings() const { return settings_; }
  glm::vec3 boundsMin() const { return boundsMin_; }
  glm::vec3 boundsMax() const { return boundsMax_; }
  int tileCount() const;
  int polygonCount() const;
  bool empty() const { return polygonCount() == 0; }

  static dtQueryFilter makeFilter(int areaMask);

  // Keeps `bytes` as long as the mesh, for tiles added to it in place (Detour links them where they lie);
  // the same buffer, moved.
  std::uint8_t* keepTileBytes(std::vector<std::uint8_t> bytes) {
    tileBytes_ = std::move(bytes);
    return tileBytes_.data();
  }

 private:
  struct MeshDeleter {
    void operator()(dtNavMesh* mesh) const;
  };
  struct QueryDeleter {
    void operator()(dtNavMeshQuery* query) const;
  };

  std::vector<std::uint8_t> tileBytes_;  // before the mesh, so that it outlives the tiles in it
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
  NavMeshBuildSettings settings_;
  glm::vec3 boundsMin_;
  glm::vec3 boundsMax_;
  // Buffers reused by every query (queries run on the game thread only, as the query object does).
  mutable std::vector<PolyRef> polys_;
  mutable std::vector<float> corners_;
  mutable std::vector<unsigned char> cornerFlags_;
  mutable std::vector<PolyRef> cornerPolys_;
};

}  // namespace engine
