#include "engine/nav/CorridorFunnel.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

namespace engine {

static_assert(std::is_same_v<CorridorFunnel::PolyRef, dtPolyRef>);

namespace {

// Corners this close to the agent count as reached (dtPathCorridor's own threshold).
constexpr float kReachedCorner = 0.01f;

// The edge two neighbouring polygons share, from `from`'s side, narrowed to the part of a tile border
// the link covers; or the single point an off-mesh connection meets the mesh at. Works on the mesh
// data the way Detour's own (private) portal lookup does, so the string pulling sees the same points.
bool findPortal(const dtNavMesh& mesh, dtPolyRef from, dtPolyRef to, float* left, float* right, unsigned char& toType) {
  const dtMeshTile* fromTile = nullptr;
  const dtPoly* fromPoly = nullptr;
  const dtMeshTile* toTile = nullptr;
  const dtPoly* toPoly = nullptr;
  if (dtStatusFailed(mesh.getTileAndPolyByRef(from, &fromTile, &fromPoly))) return false;
  if (dtStatusFailed(mesh.getTileAndPolyByRef(to, &toTile, &toPoly))) return false;
  toType = toPoly->getType();

  const dtLink* link = nullptr;
  for (unsigned int i = fromPoly->firstLink; i != DT_NULL_LINK; i = fromTile->links[i].next)
    if (fromTile->links[i].ref == to) {
      link = &fromTile->links[i];
      break;
    }
  if (!link) return false;

  auto connectionPoint = [&](const dtMeshTile* tile, const dtPoly* poly, dtPolyRef other) {
    for (unsigned int i = poly->firstLink; i != DT_NULL_LINK; i = tile->links[i].next)
      if (tile->links[i].ref == other) {
        const float* v = &tile->verts[poly->verts[tile->links[i].edge] * 3];
        dtVcopy(left, v);
        dtVcopy(right, v);
        return true;
      }
    return false;
  };
  if (fromPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION) return connectionPoint(fromTile, fromPoly, to);
  if (toType == DT_POLYTYPE_OFFMESH_CONNECTION) return connectionPoint(toTile, toPoly, from);

  const float* v0 = &fromTile->verts[fromPoly->verts[link->edge] * 3];
  const float* v1 = &fromTile->verts[fromPoly->verts[(link->edge + 1) % static_cast<int>(fromPoly->vertCount)] * 3];
  dtVcopy(left, v0);
  dtVcopy(right, v1);
  if (link->side != 0xff && (link->bmin != 0 || link->bmax != 255)) {
    const float s = 1.0f / 255.0f;
    dtVlerp(left, v0, v1, link->bmin * s);
    dtVlerp(right, v0, v1, link->bmax * s);
  }
  return true;
}

// Adds a point to the path, or, when it repeats the last one, gives that one the new flags and polygon.
// DT_IN_PROGRESS while there is room and the end has not been reached.
dtStatus append(const float* pos, unsigned char flags, dtPolyRef ref, float* verts, unsigned char* outFlags,
                dtPolyRef* outPolys, int& count, int max) {
  if (count > 0 && dtVequal(&verts[(count - 1) * 3], pos)) {
    outFlags[count - 1] = flags;
    outPolys[count - 1] = ref;
    return DT_IN_PROGRESS;
  }
  dtVcopy(&verts[count * 3], pos);
  outFlags[count] = flags;
  outPolys[count] = ref;
  ++count;
  if (count >= max) return DT_SUCCESS | DT_BUFFER_TOO_SMALL;
  if (flags == DT_STRAIGHTPATH_END) return DT_SUCCESS;
  return DT_IN_PROGRESS;
}

}  // namespace

CorridorFunnel::CorridorFunnel() {
  constexpr std::size_t kPolys = 64;
  constexpr std::size_t kSteering = 8;
  path_.reserve(kPolys);
  portals_.reserve(kPolys);
  for (auto [tail, size] : {std::pair{&steeringTail_, kSteering}, std::pair{&wholeTail_, kPolys + 2}}) {
    tail->verts.reserve(3 * size);
    tail->flags.reserve(size);
    tail->polys.reserve(size);
  }
  verts_.resize(3 * (kPolys + 2));
  flags_.resize(kPolys + 2);
  polys_.resize(kPolys + 2);
}

void CorridorFunnel::clear() {
  path_.clear();
  portals_.clear();
  offset_ = 0;
  synced_ = 0;
  endPoly_ = 0;
  steeringTail_.valid = wholeTail_.valid = false;
}

void CorridorFunnel::sync(const PolyRef* path, int count, std::uint64_t stamp) {
  // What the last sync left is this corridor from offset_ on; only sync and clear change that.
  if (stamp != 0 && stamp == synced_) return;
  synced_ = stamp;
  const int cached = static_cast<int>(path_.size());
  if (count <= cached && std::equal(path, path + count, path_.end() - count)) {
    offset_ = cached - count;  // the agent walked on: its corridor lost polygons at the front
    return;
  }
  // A new corridor, or a front the agent took a detour through: keep the portals of the common tail.
  int shared = 0;
  while (shared < count && shared < cached && path[count - 1 - shared] == path_[cached - 1 - shared]) ++shared;
  const int keptPortals = std::max(0, shared - 1);
  path_.erase(path_.begin(), path_.end() - shared);
  path_.insert(path_.begin(), path, path + (count - shared));
  portals_.erase(portals_.begin(), portals_.end() - keptPortals);
  portals_.insert(portals_.begin(), static_cast<std::size_t>(std::max(0, count - 1 - keptPortals)),
                  Portal{{0, 0, 0}, {0, 0, 0}, 0, PortalState::Unknown});
  offset_ = 0;
  steeringTail_.valid = wholeTail_.valid = false;  // they name polygons by their place in path_
}

void CorridorFunnel::lookUp(const dtNavMeshQuery& query, int i) {
  Portal& p = portals_[offset_ + i];
  const bool found =
      findPortal(*query.getAttachedNavMesh(), path_[offset_ + i], path_[offset_ + i + 1], p.left, p.right, p.toType);
  p.state = found ? PortalState::Open : PortalState::Missing;
}

// An agent nearly always stands inside its first polygon, where the nearest point is where it stands.
// Detour decides "inside" by the same crossing test before it measures the edges; only from outside are
// the edges needed.
bool CorridorFunnel::closestStartPoint(const dtNavMeshQuery& query, PolyRef first, const float* start, float* out) {
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  if (dtStatusFailed(query.getAttachedNavMesh()->getTileAndPolyByRef(first, &tile, &poly))) return false;
  float verts[DT_VERTS_PER_POLYGON * 3];
  const int n = poly->vertCount;
  for (int i = 0; i < n; ++i) dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
  if (dtPointInPolygon(start, verts, n)) {
    dtVcopy(out, start);
    return true;
  }
  return dtStatusSucceed(query.closestPointOnPolyBoundary(first, start, out));
}

bool CorridorFunnel::closestEnd(const dtNavMeshQuery& query, PolyRef last, const float* end, float* out) {
  if (endPoly_ != last || std::memcmp(endWanted_, end, sizeof endWanted_) != 0) {
    if (dtStatusFailed(query.closestPointOnPolyBoundary(last, end, endClosest_))) {
      endPoly_ = 0;
      return false;
    }
    endPoly_ = last;
    dtVcopy(endWanted_, end);
  }
  dtVcopy(out, endClosest_);
  return true;
}

bool CorridorFunnel::tailFits(const Tail& tail, int apexAt, const float* apex, const float* end, int max) {
  return tail.valid && tail.apexAt == apexAt && tail.max == max &&
         std::memcmp(tail.apex, apex, sizeof tail.apex) == 0 && std::memcmp(tail.end, end, sizeof tail.end) == 0;
}

unsigned int CorridorFunnel::useTail(const Tail& tail, Output& out) {
  const int n = static_cast<int>(tail.flags.size());
  out.flags[out.count - 1] = tail.cornerFlags;
  out.polys[out.count - 1] = tail.cornerPoly;
  std::copy(tail.verts.begin(), tail.verts.end(), out.verts + 3 * out.count);
  std::copy(tail.flags.begin(), tail.flags.end(), out.flags + out.count);
  std::copy(tail.polys.begin(), tail.polys.end(), out.polys + out.count);
  out.count += n;
  return tail.status;
}

unsigned int CorridorFunnel::keepTail(Tail& tail, unsigned int status, int apexAt, const float* apex, const float* end,
                                      const Output& out) {
  constexpr int kFirst = 2;  // the start and the first corner come before the tail
  tail.valid = true;
  tail.apexAt = apexAt;
  dtVcopy(tail.apex, apex);
  dtVcopy(tail.end, end);
  tail.max = out.max;
  tail.status = status;
  tail.cornerFlags = out.flags[kFirst - 1];
  tail.cornerPoly = out.polys[kFirst - 1];
  tail.verts.assign(out.verts + 3 * kFirst, out.verts + 3 * out.count);
  tail.flags.assign(out.flags + kFirst, out.flags + out.count);
  tail.polys.assign(out.polys + kFirst, out.polys + out.count);
  return status;
}

// The funnel: the path's apex with the narrowest left and right edges seen from it; a portal edge that
// crosses over to the other side makes that side's point the next corner, and the scan restarts there.
unsigned int CorridorFunnel::pull(const dtNavMeshQuery& query, const float* start, const float* end,
                                  const PolyRef* path, int count, std::uint64_t stamp, Tail& tail, Output& out) {
  out.count = 0;
  if (!dtVisfinite(start) || !dtVisfinite(end) || count <= 0 || !path[0] || out.max <= 0)
    return DT_FAILURE | DT_INVALID_PARAM;
  sync(path, count, stamp);

  float closestStart[3];
  float closestEndPos[3];
  if (!closestStartPoint(query, path[0], start, closestStart)) return DT_FAILURE | DT_INVALID_PARAM;
  if (!closestEnd(query, path[count - 1], end, closestEndPos)) return DT_FAILURE | DT_INVALID_PARAM;

  dtStatus status =
      append(closestStart, DT_STRAIGHTPATH_START, path[0], out.verts, out.flags, out.polys, out.count, out.max);
  if (status != DT_IN_PROGRESS) return status;

  if (count > 1) {
    float apex[3], funnelLeft[3], funnelRight[3];
    dtVcopy(apex, closestStart);
    dtVcopy(funnelLeft, apex);
    dtVcopy(funnelRight, apex);
    int apexIndex = 0, leftIndex = 0, rightIndex = 0;
    unsigned char leftType = 0, rightType = 0;
    dtPolyRef leftPoly = path[0], rightPoly = path[0];
    bool cornered = false;  // a corner has been found since the start
    int tailAt = -1;        // where the first corner is in path_, when what follows it can be kept
    float tailApex[3];
    auto finish = [&](dtStatus result) {
      return tailAt >= 0 ? keepTail(tail, result, tailAt, tailApex, end, out) : result;
    };
    // Makes one side's point of the funnel the next corner; true when the path is complete.
    auto corner = [&](const float* point, int index, dtPolyRef poly, unsigned char type, int& i) {
      dtVcopy(apex, point);
      apexIndex = index;
      unsigned char flags = 0;
      if (!poly)
        flags = DT_STRAIGHTPATH_END;
      else if (type == DT_POLYTYPE_OFFMESH_CONNECTION)
        flags = DT_STRAIGHTPATH_OFFMESH_CONNECTION;
      status = append(apex, flags, poly, out.verts, out.flags, out.polys, out.count, out.max);
      if (status != DT_IN_PROGRESS) {
        status = finish(status);
        return true;
      }
      if (!cornered) {
        cornered = true;
        if (out.count == 2) {
          const int at = offset_ + apexIndex;
          if (tailFits(tail, at, apex, end, out.max)) {
            status = useTail(tail, out);
            return true;
          }
          tailAt = at;
          dtVcopy(tailApex, apex);
        }
      }
      dtVcopy(funnelLeft, apex);
      dtVcopy(funnelRight, apex);
      leftIndex = rightIndex = apexIndex;
      i = apexIndex;
      return false;
    };

    for (int i = 0; i < count; ++i) {
      const float* left;
      const float* right;
      unsigned char toType;
      if (i + 1 < count) {
        const Portal& p = portal(query, i);
        if (p.state == PortalState::Missing) {
          // The corridor breaks here (a polygon that is no longer linked): end the path at this polygon.
          if (dtStatusFailed(query.closestPointOnPolyBoundary(path[i], end, closestEndPos)))
            return finish(DT_FAILURE | DT_INVALID_PARAM);
          append(closestEndPos, 0, path[i], out.verts, out.flags, out.polys, out.count, out.max);
          return finish(DT_SUCCESS | DT_PARTIAL_RESULT | (out.count >= out.max ? DT_BUFFER_TOO_SMALL : 0));
        }
        left = p.left;
        right = p.right;
        toType = p.toType;
        // Starting right on the first portal: look past it.
        float t;
        if (i == 0 && dtDistancePtSegSqr2D(apex, left, right, t) < dtSqr(0.001f)) continue;
      } else {
        left = closestEndPos;
        right = closestEndPos;
        toType = DT_POLYTYPE_GROUND;
      }

      if (dtTriArea2D(apex, funnelRight, right) <= 0.0f) {
        if (dtVequal(apex, funnelRight) || dtTriArea2D(apex, funnelLeft, right) > 0.0f) {
          dtVcopy(funnelRight, right);
          rightPoly = (i + 1 < count) ? path[i + 1] : 0;
          rightType = toType;
          rightIndex = i;
        } else {
          if (corner(funnelLeft, leftIndex, leftPoly, leftType, i)) return status;
          continue;
        }
      }

      if (dtTriArea2D(apex, funnelLeft, left) >= 0.0f) {
        if (dtVequal(apex, funnelLeft) || dtTriArea2D(apex, funnelRight, left) < 0.0f) {
          dtVcopy(funnelLeft, left);
          leftPoly = (i + 1 < count) ? path[i + 1] : 0;
          leftType = toType;
          leftIndex = i;
        } else {
          if (corner(funnelRight, rightIndex, rightPoly, rightType, i)) return status;
          continue;
        }
      }
    }
    append(closestEndPos, DT_STRAIGHTPATH_END, 0, out.verts, out.flags, out.polys, out.count, out.max);
    return finish(DT_SUCCESS | (out.count >= out.max ? DT_BUFFER_TOO_SMALL : 0));
  }

  append(closestEndPos, DT_STRAIGHTPATH_END, 0, out.verts, out.flags, out.polys, out.count, out.max);
  return DT_SUCCESS | (out.count >= out.max ? DT_BUFFER_TOO_SMALL : 0);
}

int CorridorFunnel::findCorners(const dtNavMeshQuery& query, const float* position, const float* target,
                                const PolyRef* path, int count, float* corners, unsigned char* flags, PolyRef* polys,
                                int maxCorners, std::uint64_t stamp) {
  Output out{corners, flags, polys, 0, maxCorners};
  pull(query, position, target, path, count, stamp, steeringTail_, out);
  int n = out.count;
  int skip = 0;
  while (skip < n && !(flags[skip] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) &&
         dtVdist2DSqr(&corners[skip * 3], position) <= dtSqr(kReachedCorner))
    ++skip;
  if (skip > 0) {
    n -= skip;
    std::memmove(flags, flags + skip, n);
    std::memmove(polys, polys + skip, sizeof(PolyRef) * n);
    std::memmove(corners, corners + 3 * skip, sizeof(float) * 3 * n);
  }
  // Past an off-mesh connection the corridor leaves the mesh: the corners beyond it mean nothing yet.
  for (int i = 0; i < n; ++i)
    if (flags[i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) return i + 1;
  return n;
}

int CorridorFunnel::pullWhole(const dtNavMeshQuery& query, const float* start, const float* end, const PolyRef* path,
                              int count, std::uint64_t stamp) {
  if (count <= 0) return 0;
  // A straight path has at most one corner per portal plus its two ends, so a buffer of that size is
  // never cut short; a larger one (kept from a longer corridor) gives the same path.
  const std::size_t needed = static_cast<std::size_t>(count) + 2;
  if (flags_.size() < needed) {
    verts_.resize(3 * needed);
    flags_.resize(needed);
    polys_.resize(needed);
  }
  Output out{verts_.data(), flags_.data(), polys_.data(), 0, static_cast<int>(flags_.size())};
  if (dtStatusFailed(pull(query, start, end, path, count, stamp, wholeTail_, out))) return 0;
  return out.count;
}

void CorridorFunnel::straightPath(const dtNavMeshQuery& query, const float* start, const float* end,
                                  const PolyRef* path, int count, std::vector<glm::vec3>& out, std::uint64_t stamp) {
  out.clear();
  const int n = pullWhole(query, start, end, path, count, stamp);
  out.reserve(n);
  for (int i = 0; i < n; ++i) out.emplace_back(verts_[3 * i], verts_[3 * i + 1], verts_[3 * i + 2]);
}

float CorridorFunnel::pathLength(const dtNavMeshQuery& query, const float* start, const float* end, const PolyRef* path,
                                 int count, std::uint64_t stamp) {
  const int n = pullWhole(query, start, end, path, count, stamp);
  float total = 0.0f;
  for (int i = 1; i < n; ++i)
    total += glm::distance(glm::vec3(verts_[3 * i - 3], verts_[3 * i - 2], verts_[3 * i - 1]),
                           glm::vec3(verts_[3 * i], verts_[3 * i + 1], verts_[3 * i + 2]));
  return total;
}

}  // namespace engine
