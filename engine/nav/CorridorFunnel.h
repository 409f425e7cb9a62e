#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

class dtNavMeshQuery;

namespace engine {

// Pulls an agent's polygon corridor tight into the straight line it walks, giving the same corners as
// Detour's findStraightPath, bit for bit, but cheaper. Detour looks up the portal between each pair of
// polygons afresh on every call (two reference decodes and a walk over the polygon's links), and an agent
// asks for its corners every frame. A corridor mostly just loses polygons at its front as the agent walks
// on, so the portals are kept for the whole corridor and fetched once per polygon pair. What followed the
// first corner is kept too: an agent walking toward an unchanged corner finds the same path beyond it.
//
// The portals belong to one mesh: a polygon reference on another mesh may name another polygon, so
// `clear` must be called whenever the corridor moves to a different mesh.
class CorridorFunnel {
 public:
  using PolyRef = unsigned int;

  // Room for a corridor of a town's length is made here, so that walking it allocates nothing.
  CorridorFunnel();

  void clear();

  // Each call takes the corridor as its polygons and, from an AgentCorridor, their stamp: the polygons
  // are then only compared with the kept ones when the stamp is not the one seen last. 0 means no stamp.

  // The corners ahead of `position` (those closer than a centimetre left out), at most `maxCorners - 1`
  // of them, with their flags and polygons: what dtPathCorridor::findCorners gives for that corridor.
  int findCorners(const dtNavMeshQuery& query, const float* position, const float* target, const PolyRef* path,
                  int count, float* corners, unsigned char* flags, PolyRef* polys, int maxCorners,
                  std::uint64_t stamp = 0);
  // The whole straight path from `start` to `end` through the corridor, both ends included (empty when
  // the corridor is). Reuses `out`.
  void straightPath(const dtNavMeshQuery& query, const float* start, const float* end, const PolyRef* path, int count,
                    std::vector<glm::vec3>& out, std::uint64_t stamp = 0);
  // The length of that straight path.
  float pathLength(const dtNavMeshQuery& query, const float* start, const float* end, const PolyRef* path, int count,
                   std::uint64_t stamp = 0);

 private:
  enum class PortalState : unsigned char { Unknown, Open, Missing };
  struct Portal {
    float left[3];
    float right[3];
    unsigned char toType;
    PortalState state;
  };
  struct Output {
    float* verts;
    unsigned char* flags;
    PolyRef* polys;
    int count;
    int max;
  };

  // Makes the cache describe `path` (it keeps the portals of the part both share at their ends).
  void sync(const PolyRef* path, int count, std::uint64_t stamp);
  // The portal from `path[i]` to `path[i + 1]` of the corridor last synced.
  const Portal& portal(const dtNavMeshQuery& query, int i) {
    Portal& p = portals_[offset_ + i];
    if (p.state == PortalState::Unknown) lookUp(query, i);
    return p;
  }
  void lookUp(const dtNavMeshQuery& query, int i);
  bool closestStartPoint(const dtNavMeshQuery& query, PolyRef first, const float* start, float* out);
  // The nearest point of the corridor's last polygon to `end` (the same end is asked for every frame).
  bool closestEnd(const dtNavMeshQuery& query, PolyRef last, const float* end, float* out);
  // What followed the first corner the last time: the funnel restarts at that corner with nothing
  // carried over, so from the same corner of the same corridor it finds the same rest of the path.
  struct Tail {
    bool valid = false;
    int apexAt = 0;  // the corner's polygon, as an index into path_
    float apex[3] = {0, 0, 0};
    float end[3] = {0, 0, 0};
    int max = 0;
    unsigned int status = 0;
    unsigned char cornerFlags = 0;  // a point the same as the corner updates the corner's flags and polygon
    PolyRef cornerPoly = 0;
    std::vector<float> verts;
    std::vector<unsigned char> flags;
    std::vector<PolyRef> polys;
  };
  static bool tailFits(const Tail& tail, int apexAt, const float* apex, const float* end, int max);
  static unsigned int useTail(const Tail& tail, Output& out);
  static unsigned int keepTail(Tail& tail, unsigned int status, int apexAt, const float* apex, const float* end,
                               const Output& out);

  unsigned int pull(const dtNavMeshQuery& query, const float* start, const float* end, const PolyRef* path, int count,
                    std::uint64_t stamp, Tail& tail, Output& out);
  int pullWhole(const dtNavMeshQuery& query, const float* start, const float* end, const PolyRef* path, int count,
                std::uint64_t stamp);

  std::vector<PolyRef> path_;    // the corridor the portals describe
  std::vector<Portal> portals_;  // portals_[i] joins path_[i] and path_[i + 1]
  int offset_ = 0;               // where the synced corridor starts in path_
  std::uint64_t synced_ = 0;     // the stamp of the corridor synced last, 0 when unknown
  PolyRef endPoly_ = 0;
  float endWanted_[3] = {0, 0, 0};
  float endClosest_[3] = {0, 0, 0};
  // Steering asks for a few corners and the remaining distance for the whole path, often both each
  // frame: each keeps its own tail.
  Tail steeringTail_;
  Tail wholeTail_;
  std::vector<float> verts_;  // scratch for whole paths
  std::vector<unsigned char> flags_;
  std::vector<PolyRef> polys_;
};

}  // namespace engine
