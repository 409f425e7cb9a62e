/*
 * Turns a level's triangles into a tiled Detour mesh. The build picks a tile size that fits
 * Detour's reference bits, sorts triangles into the tiles they touch, and lets worker threads take
 * tiles from a shared counter. Each worker has its own tile builder, which runs one tile through
 * Recast's stages, from voxels through regions and contours to polygons, and packs the result as
 * Detour tile data. Workers write only to the tile record they took. After all have joined, the
 * calling thread logs complaints and adds the tiles in row order, so neither depends on thread
 * timing.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Keeps Recast's own complaints about a tile (too many vertices, out of memory) for the platform log,
// which is written from the building thread alone and in tile order.
class BuildContext : public rcContext {
 public:
  // Passing true switches logging on; with it off, Recast would never reach doLog.
  BuildContext() : rcContext(true) {}
  std::vector<std::string>* complaints = nullptr;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_PROGRESS || !complaints) return;
    complaints->push_back("Navigation build: " + std::string(msg, static_cast<std::size_t>(len)));
  }
};

// These deleters let every early return in the tile build free its intermediates through Recast's
// own free functions.
struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Geometry areas (0 walkable, 1 not walkable, 2.. custom) become Recast areas shifted by one so that 0
// stays Recast's "nothing here"; Detour polygons get the geometry area back and a flag bit per area.
unsigned char recastArea(int geometryArea) {
  // Area 0 becomes 1 and area 2 becomes 3, while the not walkable area 1 becomes Recast's null
  // area. The tile build subtracts the one again before handing polygons to Detour.
  return geometryArea == NavMeshGeometry::kNotWalkableArea ? RC_NULL_AREA
                                                           : static_cast<unsigned char>(geometryArea + 1);
}

// The fewest bits that can number `count` things: 1 gives 0, 5 gives 3, 8 gives 3.
int bitsFor(int count) {
  int bits = 0;
  while ((1 << bits) < count) ++bits;
  return bits;
}

// Holds the voxel configuration and scratch buffers for building tiles one after another. A build
// overwrites the bounds and buffers, so an instance must stay on one thread; the geometry is only
// read and must outlive it.
class TileBuilder {
 public:
  TileBuilder(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings, glm::vec3 origin)
      : geometry_(geometry), origin_(origin) {
    const float cs = settings.effectiveCellSize();
    const float ch = settings.cellHeight;
    cfg_.cs = cs;
    cfg_.ch = ch;
    cfg_.walkableSlopeAngle = settings.maxSlope;
    // Rounding goes against the agent: height and radius up, climb down, so the mesh doesn't
    // promise room or steps beyond the settings. With the default settings cells are 0.2 wide and
    // 0.1 high, giving a height of 20 cells, a climb of 4 and a radius of 3 (2.5 rounded up).
    cfg_.walkableHeight = std::max(3, static_cast<int>(std::ceil(settings.agentHeight / ch)));
    cfg_.walkableClimb = static_cast<int>(std::floor(settings.stepHeight / ch));
    cfg_.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cs));
    cfg_.maxEdgeLen = static_cast<int>(12.0f / cs);
    cfg_.maxSimplificationError = 1.3f;
    // Region limits are counted in cells, so square units are divided by the area of one cell.
    cfg_.minRegionArea = static_cast<int>(settings.minRegionArea / (cs * cs));
    cfg_.mergeRegionArea = static_cast<int>(20.0f / (cs * cs));
    cfg_.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg_.tileSize = settings.tileSize;
    // Erosion eats inward from the edge of the grid, so the border must be wider than the radius
    // or tile seams would show gaps. A radius of 3 gives a border of 6 and a grid of 128 + 12 =
    // 140 cells a side.
    cfg_.borderSize = cfg_.walkableRadius + 3;
    cfg_.width = cfg_.tileSize + cfg_.borderSize * 2;
    cfg_.height = cfg_.width;
    cfg_.detailSampleDist = cs * 6.0f;
    cfg_.detailSampleMaxError = ch;
    agentHeight_ = settings.agentHeight;
    agentRadius_ = settings.agentRadius;
    agentClimb_ = settings.stepHeight;
  }

  float tileWorldSize() const { return cfg_.tileSize * cfg_.cs; }
  float borderWorldSize() const { return cfg_.borderSize * cfg_.cs; }

  // Builds one tile from the triangles that touch it; false when the tile has no walkable surface.
  bool build(int tx, int ty, const std::vector<int>& triangles, float minY, float maxY, unsigned char** data, int* size,
             std::vector<std::string>& complaints) {
    // Redirects Recast's messages to this tile's list, since the context is reused for the next
    // tile.
    ctx_.complaints = &complaints;
    const float tw = tileWorldSize();
    const float border = borderWorldSize();
    // The bounds include the border on all four sides. With 25.6 unit tiles and a 1.2 border, tile
    // 1 spans 24.4 to 52.4 from the origin, which is exactly the 140 cells of the grid.
    cfg_.bmin[0] = origin_.x + tx * tw - border;
    cfg_.bmin[1] = minY;
    cfg_.bmin[2] = origin_.z + ty * tw - border;
    cfg_.bmax[0] = origin_.x + (tx + 1) * tw + border;
    cfg_.bmax[1] = maxY;
    cfg_.bmax[2] = origin_.z + (ty + 1) * tw + border;

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx_, *solid, cfg_.width, cfg_.height, cfg_.bmin, cfg_.bmax, cfg_.cs, cfg_.ch))
      return false;

    tris_.clear();
    areas_.clear();
    const auto& indices = geometry_.indices();
    // The indices still point into the whole level's vertex array, which is why that array is
    // passed on uncut.
    for (int t : triangles) tris_.insert(tris_.end(), {indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]});
    const int ntris = static_cast<int>(triangles.size());
    // Must start as zero, the null area: the marking call sets only triangles within the slope
    // limit and leaves the others as they are.
    areas_.assign(ntris, 0);
    const auto& verts = geometry_.vertices();
    const int nverts = static_cast<int>(verts.size() / 3);
    rcMarkWalkableTriangles(&ctx_, cfg_.walkableSlopeAngle, verts.data(), nverts, tris_.data(), ntris, areas_.data());
    // Steep triangles keep the null area whatever their geometry area says. They are still
    // rasterised, so they block the way as obstacles.
    for (int i = 0; i < ntris; ++i)
      if (areas_[i] != RC_NULL_AREA) areas_[i] = recastArea(geometry_.areas()[triangles[i]]);
    if (!rcRasterizeTriangles(&ctx_, verts.data(), nverts, tris_.data(), areas_.data(), ntris, *solid,
                              cfg_.walkableClimb))
      return false;

    // The order matters: this filter can make spans walkable again, so it has to run before the
    // ledge and headroom filters, which take walkability away.
    rcFilterLowHangingWalkableObstacles(&ctx_, cfg_.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx_, cfg_.walkableHeight, cfg_.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx_, cfg_.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx_, cfg_.walkableHeight, cfg_.walkableClimb, *solid, *chf)) return false;
    solid.reset();
    if (!rcErodeWalkableArea(&ctx_, cfg_.walkableRadius, *chf)) return false;
    // Runs after erosion, so a solid clears just its own footprint, without an agent radius around
    // it. It must come before the distance field and regions, which are computed from the areas
    // left walkable.
    markSolids(*chf);
    if (!rcBuildDistanceField(&ctx_, *chf)) return false;
    if (!rcBuildRegions(&ctx_, *chf, cfg_.borderSize, cfg_.minRegionArea, cfg_.mergeRegionArea)) return false;

    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx_, *chf, cfg_.maxSimplificationError, cfg_.maxEdgeLen, *cset)) return false;
    // No contours means nothing walkable was left here, an ordinary outcome that is not logged.
    if (cset->nconts == 0) return false;
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx_, *cset, cfg_.maxVertsPerPoly, *pmesh)) return false;
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx_, *pmesh, *chf, cfg_.detailSampleDist, cfg_.detailSampleMaxError, *dmesh))
      return false;
    if (pmesh->npolys == 0) return false;
    // A flat surface voxelises as a span one cell thick whose top is the cell above the surface; lower the
    // whole tile by that cell so that agents stand on the ground rather than above it.
    pmesh->bmin[1] -= cfg_.ch;
    // Polygon vertices are stored as cell counts from the bounds, so moving the bounds moves them;
    // detail vertices are world positions and have to be moved one by one.
    pmesh->bmax[1] -= cfg_.ch;
    for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[3 * i + 1] -= cfg_.ch;

    for (int i = 0; i < pmesh->npolys; ++i) {
      // Undoes the shift of recastArea: Recast area 3 is geometry area 2 again and gets flag 1 <<
      // 2 = 4. The flags are 16 bits wide, which leaves bits for areas 0 to 15.
      const int area = pmesh->areas[i] == RC_NULL_AREA ? 0 : pmesh->areas[i] - 1;
      pmesh->areas[i] = static_cast<unsigned char>(area);
      pmesh->flags[i] = static_cast<unsigned short>(1u << area);
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour takes the agent's size in world units, so these are the settings as given, not the
    // rounded cell counts.
    params.walkableHeight = agentHeight_;
    params.walkableRadius = agentRadius_;
    params.walkableClimb = agentClimb_;
    params.tileX = tx;
    params.tileY = ty;
    params.tileLayer = 0;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg_.cs;
    params.ch = cfg_.ch;
    params.buildBvTree = true;
    polygons_ = pmesh->npolys;
    // On success the caller owns the buffer, which comes from Detour's allocator and must be
    // released with dtFree or handed to the mesh.
    return dtCreateNavMeshData(&params, data, size);
  }

  // Meaningful only after a build that returned true; an early failure leaves the count of an
  // earlier tile.
  int lastPolygonCount() const { return polygons_; }

 private:
  // Clears the floors inside solid boxes, keeping their roofs: a couple of cells of margin on each side.
  void markSolids(rcCompactHeightfield& chf) {
    const float margin = 2.0f * cfg_.ch;
    for (const NavMeshGeometry::SolidVolume& solid : geometry_.solids()) {
      // An empty footprint leaves these infinities in place, and the bounds test below then skips
      // the solid.
      float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
      solidVerts_.clear();
      for (glm::vec2 p : solid.footprint) {
        lo[0] = std::min(lo[0], p.x);
        hi[0] = std::max(hi[0], p.x);
        lo[1] = std::min(lo[1], p.y);
        hi[1] = std::max(hi[1], p.y);
        solidVerts_.insert(solidVerts_.end(), {p.x, solid.minY, p.y});
      }
      if (hi[0] < cfg_.bmin[0] || lo[0] > cfg_.bmax[0] || hi[1] < cfg_.bmin[2] || lo[1] > cfg_.bmax[2]) continue;
      if (solid.maxY <= solid.minY) continue;
      // Both ends of the range are shifted down by two cells. With 0.1 high cells, a box from 0 to
      // 3 clears -0.2 to 2.8: the floor at 0 goes, the roof at 3 stays.
      rcMarkConvexPolyArea(&ctx_, solidVerts_.data(), static_cast<int>(solid.footprint.size()), solid.minY - margin,
                           solid.maxY - margin, RC_NULL_AREA, chf);
    }
  }

  const NavMeshGeometry& geometry_;
  glm::vec3 origin_;
  rcConfig cfg_{};
  BuildContext ctx_;
  std::vector<int> tris_;
  std::vector<unsigned char> areas_;
  std::vector<float> solidVerts_;
  float agentHeight_ = 0.0f;
  float agentRadius_ = 0.0f;
  float agentClimb_ = 0.0f;
  int polygons_ = 0;
};

// One tile's build, made on whichever thread took it.
struct BuiltTile {
  BuiltTile(int x, int z) : x(x), z(z) {}
  int x, z;
  bool made = false;
  // Stays null unless the tile was made; after that it belongs to this record until the mesh takes
  // it or it is freed.
  unsigned char* data = nullptr;
  int size = 0;
  int polygons = 0;
  std::vector<std::string> complaints;
  // An exception escaping a thread would end the program, so it is carried back to the building
  // thread here.
  std::exception_ptr failure;
};

}  // namespace

std::shared_ptr<NavMeshData> NavMeshBuilder::build(const NavMeshGeometry& geometry) const {
  if (!settings_.valid()) {
    Log::warning("Navigation build: rejected invalid build settings");
    return nullptr;
  }
  // A copy, because the loop below may enlarge the tiles; the finished mesh still records the
  // settings as they were given.
  NavMeshBuildSettings settings = settings_;
  glm::vec3 bmin = geometry.boundsMin();
  glm::vec3 bmax = geometry.boundsMax();
  // Agents stand up to their height above the highest surface.
  bmax.y += settings.agentHeight;
  const float cs = settings.effectiveCellSize();

  // Poly references hold 22 bits for tile and polygon indices; grow the tiles until their count leaves
  // at least 10 bits for the polygons of each tile.
  int tilesX = 1, tilesZ = 1;
  // For example, a level 2500 units square with 25.6 unit tiles needs 98 x 98 = 9604 tiles, or 14
  // bits. Doubling the tiles gives 49 x 49 = 2401, which fits in 12. Tiles of 1024 cells or more
  // are not enlarged further.
  for (;;) {
    const float tw = settings.tileSize * cs;
    tilesX = std::max(1, static_cast<int>(std::ceil((bmax.x - bmin.x) / tw)));
    tilesZ = std::max(1, static_cast<int>(std::ceil((bmax.z - bmin.z) / tw)));
    if (bitsFor(tilesX * tilesZ) <= 12 || settings.tileSize >= 1024) break;
    settings.tileSize *= 2;
  }
  const int tileBits = std::min(bitsFor(tilesX * tilesZ), 12);
  // Six tiles take 3 bits and leave 19 for polygons; the full 12 leave 10, or 1024 polygons a
  // tile. Detour needs the other 10 bits of a 32-bit reference for its salt.
  const int polyBits = 22 - tileBits;

  dtNavMesh* mesh = dtAllocNavMesh();
  if (!mesh) return nullptr;
  dtNavMeshParams params{};
  params.orig[0] = bmin.x;
  params.orig[1] = bmin.y;
  params.orig[2] = bmin.z;
  params.tileWidth = settings.tileSize * cs;
  params.tileHeight = settings.tileSize * cs;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << polyBits;
  if (dtStatusFailed(mesh->init(&params))) {
    dtFreeNavMesh(mesh);
    return nullptr;
  }
  // The mesh belongs to `data` from here on, so returns and exceptions below free it along with
  // its tiles.
  auto data = std::make_shared<NavMeshData>(mesh, settings_, bmin, bmax);
  if (geometry.empty()) return data;

  // Hand every triangle to the tiles its footprint (plus the tile border) touches.
  const TileBuilder sizes(geometry, settings, bmin);
  const float tw = sizes.tileWorldSize();
  const float border = sizes.borderWorldSize();
  std::vector<std::vector<int>> perTile(static_cast<std::size_t>(tilesX) * tilesZ);
  const auto& v = geometry.vertices();
  const auto& idx = geometry.indices();
  for (int t = 0; t < static_cast<int>(geometry.triangleCount()); ++t) {
    float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    for (int k = 0; k < 3; ++k) {
      const float* p = &v[3 * idx[3 * t + k]];
      lo[0] = std::min(lo[0], p[0]);
      hi[0] = std::max(hi[0], p[0]);
      lo[1] = std::min(lo[1], p[2]);
      hi[1] = std::max(hi[1], p[2]);
    }
    // With 25.6 unit tiles and a 1.2 border, a triangle from 10 to 25 also goes to tile 1, whose
    // border starts at 24.4. The clamp keeps triangles at the level's edge, whose border reaches
    // outside, within the table.
    const int x0 = std::clamp(static_cast<int>(std::floor((lo[0] - border - bmin.x) / tw)), 0, tilesX - 1);
    const int x1 = std::clamp(static_cast<int>(std::floor((hi[0] + border - bmin.x) / tw)), 0, tilesX - 1);
    const int z0 = std::clamp(static_cast<int>(std::floor((lo[1] - border - bmin.z) / tw)), 0, tilesZ - 1);
    const int z1 = std::clamp(static_cast<int>(std::floor((hi[1] + border - bmin.z) / tw)), 0, tilesZ - 1);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) perTile[static_cast<std::size_t>(z) * tilesX + x].push_back(t);
  }

  // Each tile is voxelised from its own triangles alone, so the tiles are built side by side and then
  // added in row order: the mesh is the same byte for byte however many threads built it.
  std::vector<BuiltTile> built;
  for (int z = 0; z < tilesZ; ++z)
    for (int x = 0; x < tilesX; ++x)
      if (!perTile[static_cast<std::size_t>(z) * tilesX + x].empty()) built.emplace_back(x, z);
  // Each index is handed out once, and `built` no longer grows, so workers can hold references
  // into it without a lock.
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    TileBuilder tiles(geometry, settings, bmin);
    for (std::size_t i; (i = next++) < built.size();) {
      BuiltTile& tile = built[i];
      try {
        const auto& triangles = perTile[static_cast<std::size_t>(tile.z) * tilesX + tile.x];
        tile.made = tiles.build(tile.x, tile.z, triangles, bmin.y, bmax.y, &tile.data, &tile.size, tile.complaints);
        tile.polygons = tiles.lastPolygonCount();
      } catch (...) {
        tile.failure = std::current_exception();
      }
    }
  };
  // The calling thread works too, so 8 threads and 3 tiles make 3 workers, 2 of them in the pool.
  const std::size_t workers = std::clamp<std::size_t>(threads_, 1, std::max<std::size_t>(built.size(), 1));
  std::vector<std::thread> pool;
  pool.reserve(workers - 1);
  for (std::size_t i = 1; i < workers; ++i) pool.emplace_back(work);
  work();
  for (std::thread& thread : pool) thread.join();

  // A tile that threw ends the build there, as if the tiles after it had not been made.
  std::exception_ptr failure;
  for (BuiltTile& tile : built) {
    if (!failure) {
      for (const std::string& complaint : tile.complaints) Log::warning(complaint);
      failure = tile.failure;
    }
    if (!tile.made || failure) {
      dtFree(tile.data);
      continue;
    }
    // A polygon index past this limit would not fit in the bits that references keep for it.
    if (tile.polygons > params.maxPolys) {
      Log::warning("Navigation build: a tile holds too many polygons and was left out");
      dtFree(tile.data);
      continue;
    }
    // The flag makes the mesh the owner of the buffer, but only if the tile is accepted; a refused
    // one is still ours to free.
    if (dtStatusFailed(mesh->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) dtFree(tile.data);
  }
  // Thrown only after the loop, when the buffers of all remaining tiles have been released.
  if (failure) std::rethrow_exception(failure);
  return data;
}

// The core count may be reported as 0 when it is unknown, which the clamp turns into one thread.
unsigned NavMeshBuilder::defaultThreads() { return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads); }

}  // namespace engine
