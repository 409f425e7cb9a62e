#include "engine/nav/NavMeshData.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

static_assert(std::is_same_v<NavMeshData::PolyRef, dtPolyRef>);

namespace {

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void NavMeshData::MeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
void NavMeshData::QueryDeleter::operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }

NavMeshData::NavMeshData(dtNavMesh* mesh, const NavMeshBuildSettings& settings, glm::vec3 boundsMin,
                         glm::vec3 boundsMax)
    : mesh_(mesh), query_(dtAllocNavMeshQuery()), settings_(settings), boundsMin_(boundsMin), boundsMax_(boundsMax) {
  query_->init(mesh_.get(), kQueryNodes);
}

NavMeshData::~NavMeshData() = default;

int NavMeshData::tileCount() const {
  int count = 0;
  const dtNavMesh& m = *mesh_;
  for (int i = 0; i < m.getMaxTiles(); ++i)
    if (const dtMeshTile* t = m.getTile(i); t && t->header) ++count;
  return count;
}

int NavMeshData::polygonCount() const {
  int count = 0;
  const dtNavMesh& m = *mesh_;
  for (int i = 0; i < m.getMaxTiles(); ++i)
    if (const dtMeshTile* t = m.getTile(i); t && t->header) count += t->header->polyCount;
  return count;
}

dtQueryFilter NavMeshData::makeFilter(int areaMask) {
  dtQueryFilter filter;
  filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
  filter.setExcludeFlags(0);
  return filter;
}

glm::vec3 NavMeshData::searchExtents() const {
  float horizontal = std::max(1.0f, 2.0f * settings_.agentRadius);
  return {horizontal, std::max(2.0f, settings_.agentHeight), horizontal};
}

NavMeshData::PolyRef NavMeshData::findNearest(glm::vec3 point, glm::vec3 halfExtents, const dtQueryFilter& filter,
                                              glm::vec3& nearest) const {
  // Detour visits every tile cell its search box covers, so the box must stay about the mesh's size.
  glm::vec3 margin(1.0f);
  if (glm::any(glm::lessThan(point + halfExtents, boundsMin_ - margin)) ||
      glm::any(glm::greaterThan(point - halfExtents, boundsMax_ + margin)))
    return 0;
  glm::vec3 span = boundsMax_ - boundsMin_ + 2.0f * margin;
  glm::vec3 centre = point;
  if (glm::any(glm::greaterThan(halfExtents, span))) {
    // A search wider than the mesh: from outside it, the nearest polygon is the one nearest the closest
    // point of the mesh's bounds, and a box of the mesh's size around that point reaches all of them.
    centre = glm::clamp(point, boundsMin_ - margin, boundsMax_ + margin);
    halfExtents = glm::min(halfExtents, span);
  }
  dtPolyRef ref = 0;
  float out[3] = {point.x, point.y, point.z};
  if (dtStatusFailed(query_->findNearestPoly(&centre.x, &halfExtents.x, &filter, &ref, out))) return 0;
  nearest = {out[0], out[1], out[2]};
  return ref;
}

std::optional<NavMeshHit> NavMeshData::samplePosition(glm::vec3 point, float maxDistance, int areaMask) const {
  if (!finite(point) || std::isnan(maxDistance) || maxDistance < 0.0f) {
    Log::warning("NavMesh.samplePosition: rejected a non-finite point or a negative distance");
    return std::nullopt;
  }
  dtQueryFilter filter = makeFilter(areaMask);
  glm::vec3 nearest;
  dtPolyRef ref = findNearest(point, glm::vec3(maxDistance), filter, nearest);
  if (!ref) return std::nullopt;
  float distance = glm::distance(point, nearest);
  if (distance > maxDistance) return std::nullopt;
  unsigned char area = 0;
  mesh_->getPolyArea(ref, &area);
  return NavMeshHit{nearest, distance, area};
}

NavMeshData::PolyPath NavMeshData::findPolyPath(PolyRef startRef, glm::vec3 start, glm::vec3 target,
                                                const dtQueryFilter& filter) const {
  PolyPath path;
  glm::vec3 extents = searchExtents();
  glm::vec3 end;
  dtPolyRef endRef = findNearest(target, extents, filter, end);
  bool endOffMesh = false;
  if (!endRef) {
    // A destination beside the mesh (on a roof, up in the air) still gets a path toward it.
    endRef = findNearest(target, extents * 8.0f, filter, end);
    endOffMesh = true;
    if (!endRef) return path;
  }
  polys_.resize(kMaxPathPolys);
  int count = 0;
  // The search is bounded by the query's node pool, so even a target that cannot be reached costs at
  // most one sweep of that many polygons and ends in a partial result.
  dtStatus status = query_->findPath(startRef, endRef, &start.x, &end.x, &filter, polys_.data(), &count, kMaxPathPolys);
  if (dtStatusFailed(status) || count == 0) return path;
  path.polys = polys_.data();
  path.count = count;
  const PolyRef last = polys_[count - 1];
  const bool reachesEnd = last == endRef;
  if (!reachesEnd) query_->closestPointOnPoly(last, &end.x, &end.x, nullptr);
  path.end = end;
  path.status = (endOffMesh || !reachesEnd || dtStatusDetail(status, DT_PARTIAL_RESULT)) ? NavMeshPathStatus::Partial
                                                                                         : NavMeshPathStatus::Complete;
  return path;
}

std::vector<glm::vec3> NavMeshData::straightPath(glm::vec3 start, glm::vec3 end, const PolyRef* polys,
                                                 int count) const {
  std::vector<glm::vec3> out;
  if (count <= 0) return out;
  // A straight path has at most one corner per portal plus its two ends.
  const int maxCorners = count + 2;
  if (cornerFlags_.size() < static_cast<std::size_t>(maxCorners)) {
    corners_.resize(3 * static_cast<std::size_t>(maxCorners));
    cornerFlags_.resize(maxCorners);
    cornerPolys_.resize(maxCorners);
  }
  int cornerCount = 0;
  if (dtStatusFailed(query_->findStraightPath(&start.x, &end.x, polys, count, corners_.data(), cornerFlags_.data(),
                                              cornerPolys_.data(), &cornerCount, maxCorners)))
    return out;
  out.reserve(cornerCount);
  for (int i = 0; i < cornerCount; ++i) out.emplace_back(corners_[3 * i], corners_[3 * i + 1], corners_[3 * i + 2]);
  return out;
}

NavMeshPath NavMeshData::calculatePath(glm::vec3 from, glm::vec3 to, int areaMask) const {
  NavMeshPath path;
  if (!finite(from) || !finite(to)) {
    Log::warning("NavMesh.calculatePath: rejected a non-finite point");
    return path;
  }
  dtQueryFilter filter = makeFilter(areaMask);
  glm::vec3 start;
  dtPolyRef startRef = findNearest(from, searchExtents(), filter, start);
  if (!startRef) return path;
  PolyPath polys = findPolyPath(startRef, start, to, filter);
  if (polys.status == NavMeshPathStatus::Invalid) return path;
  path.corners = straightPath(start, polys.end, polys.polys, polys.count);
  if (!path.corners.empty()) path.status = polys.status;
  return path;
}

}  // namespace engine
