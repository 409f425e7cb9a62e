#include "engine/nav/NavMeshCache.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/nav/Fnv1a.h"
#include "engine/platform/CacheFile.h"

namespace engine {

namespace {

// Tile data is Detour's in-memory layout, so a file from a build of another Detour version or ABI must
// not be read: the layout stamp changes with any of the structures it is made of (and the kind adds the
// program's own stamp: a change to how meshes are built makes them again).
std::uint32_t layoutStamp() {
  Fnv1a h;
  for (std::size_t size : {sizeof(dtMeshHeader), sizeof(dtPoly), sizeof(dtLink), sizeof(dtPolyDetail), sizeof(dtBVNode),
                           sizeof(dtOffMeshConnection), sizeof(dtPolyRef), sizeof(void*)})
    h.addInt(static_cast<std::int64_t>(size));
  h.addInt(DT_NAVMESH_MAGIC);
  h.addInt(DT_NAVMESH_VERSION);
  h.addInt(DT_VERTS_PER_POLYGON);
  return static_cast<std::uint32_t>(h.value() ^ (h.value() >> 32));
}

const CacheFile::Kind& kind() {
  static const CacheFile::Kind k{{'M', 'S', 'N', 'A', 'V', 'M', 'S', 'H'},
                                 2,
                                 layoutStamp() ^ CacheFile::programStamp(),
                                 "navmesh-",
                                 ".cache",
                                 NavMeshCache::kKeptFiles,
                                 NavMeshCache::kMaxFileBytes};
  return k;
}

}  // namespace

namespace {

bool finite(const float* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// What Detour will index in a tile stays inside it: the sizes its header announces add up to the data's
// size (the sum dtNavMesh::addTile lays the tile out by), and polygons, detail meshes and the bounding
// volume tree refer only to what the tile holds. True for every tile Detour itself made.
bool tileIsSound(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(dtMeshHeader)) return false;
  dtMeshHeader header;
  std::memcpy(&header, data, sizeof header);
  if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION) return false;
  const int counts[] = {header.polyCount,       header.vertCount,      header.maxLinkCount, header.detailMeshCount,
                        header.detailVertCount, header.detailTriCount, header.bvNodeCount};
  for (int c : counts)
    if (c < 0 || c > (1 << 22)) return false;
  // No off-mesh links: the builder makes none, and their checks would be more of the same.
  if (header.offMeshConCount != 0 || header.offMeshBase != header.polyCount) return false;
  if (!finite(header.bmin, 3) || !finite(header.bmax, 3) || !std::isfinite(header.bvQuantFactor)) return false;
  auto aligned = [](std::size_t bytes) { return (bytes + 3) & ~std::size_t{3}; };
  const std::size_t headerSize = aligned(sizeof(dtMeshHeader));
  const std::size_t vertsAt = headerSize;
  const std::size_t polysAt = vertsAt + aligned(sizeof(float) * 3 * header.vertCount);
  const std::size_t linksAt = polysAt + aligned(sizeof(dtPoly) * header.polyCount);
  const std::size_t detailMeshesAt = linksAt + aligned(sizeof(dtLink) * header.maxLinkCount);
  const std::size_t detailVertsAt = detailMeshesAt + aligned(sizeof(dtPolyDetail) * header.detailMeshCount);
  const std::size_t detailTrisAt = detailVertsAt + aligned(sizeof(float) * 3 * header.detailVertCount);
  const std::size_t bvAt = detailTrisAt + aligned(4 * static_cast<std::size_t>(header.detailTriCount));
  const std::size_t end = bvAt + aligned(sizeof(dtBVNode) * header.bvNodeCount);
  if (end != size || header.detailMeshCount != header.polyCount) return false;
  if (!finite(reinterpret_cast<const float*>(data + vertsAt), 3 * header.vertCount)) return false;

  for (int i = 0; i < header.polyCount; ++i) {
    dtPoly poly;
    std::memcpy(&poly, data + polysAt + i * sizeof(dtPoly), sizeof poly);
    if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON) return false;
    if (poly.getType() != DT_POLYTYPE_GROUND) return false;
    for (int k = 0; k < poly.vertCount; ++k) {
      if (poly.verts[k] >= header.vertCount) return false;
      if (!(poly.neis[k] & DT_EXT_LINK) && poly.neis[k] > header.polyCount) return false;
    }
    dtPolyDetail detail;
    std::memcpy(&detail, data + detailMeshesAt + i * sizeof(dtPolyDetail), sizeof detail);
    if (std::size_t{detail.vertBase} + detail.vertCount > static_cast<std::size_t>(header.detailVertCount) ||
        std::size_t{detail.triBase} + detail.triCount > static_cast<std::size_t>(header.detailTriCount))
      return false;
    for (unsigned t = 0; t < detail.triCount; ++t) {
      const std::uint8_t* tri = data + detailTrisAt + 4 * (std::size_t{detail.triBase} + t);
      for (int k = 0; k < 3; ++k)
        if (tri[k] >= poly.vertCount + detail.vertCount) return false;
    }
  }
  for (int i = 0; i < header.bvNodeCount; ++i) {
    dtBVNode node;
    std::memcpy(&node, data + bvAt + i * sizeof(dtBVNode), sizeof node);
    // A leaf names its polygon; an inner node holds how far to skip past its subtree.
    if (node.i >= 0 ? node.i >= header.polyCount : std::int64_t{i} - node.i > header.bvNodeCount) return false;
  }
  return true;
}

}  // namespace

std::filesystem::path NavMeshCache::fileFor(std::uint64_t key) const {
  return CacheFile::fileFor(directory_, kind(), key);
}

namespace {

std::vector<std::uint8_t> payloadOf(const NavMeshData& data) {
  CacheFile::Writer out;
  const dtNavMesh& mesh = data.mesh();
  const dtNavMeshParams& params = *mesh.getParams();
  out.put(params.orig);
  out.put(params.tileWidth);
  out.put(params.tileHeight);
  out.put(params.maxTiles);
  out.put(params.maxPolys);
  out.put(data.boundsMin());
  out.put(data.boundsMax());
  // Tiles in slot order, which is the order they were added in: loading adds them in the same order, so
  // they land in the same slots with the same references and Detour links them up alike.
  std::uint32_t count = 0;
  for (int i = 0; i < mesh.getMaxTiles(); ++i)
    if (const dtMeshTile* tile = mesh.getTile(i); tile && tile->header) ++count;
  out.put(count);
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (!tile || !tile->header) continue;
    out.put(static_cast<std::uint32_t>(tile->dataSize));
    out.putBytes(tile->data, static_cast<std::size_t>(tile->dataSize));
  }

  return std::move(out.bytes());
}

}  // namespace

std::vector<std::uint8_t> NavMeshCache::serialize(std::uint64_t key, const NavMeshData& data) {
  return CacheFile::wrap(kind(), key, payloadOf(data));
}

std::shared_ptr<NavMeshData> NavMeshCache::deserialize(std::span<const std::uint8_t> bytes, std::uint64_t key,
                                                       const NavMeshBuildSettings& settings, const char** problem) {
  const std::optional<std::span<const std::uint8_t>> payload = CacheFile::unwrap(kind(), key, bytes, problem);
  return payload ? readPayload(*payload, settings, problem) : nullptr;
}

namespace {

// The mesh in `payload`. With `file` (the bytes `payload` lies in), the mesh keeps that buffer and Detour
// works on the tiles where they are; without, each tile is copied out.
std::shared_ptr<NavMeshData> readTiles(std::span<const std::uint8_t> payload, std::vector<std::uint8_t>* file,
                                       const NavMeshBuildSettings& settings, const char** problem) {
  auto refuse = [&](const char* why) {
    if (problem) *problem = why;
    return std::shared_ptr<NavMeshData>();
  };
  CacheFile::Reader in(payload);
  dtNavMeshParams params{};
  glm::vec3 boundsMin, boundsMax;
  std::uint32_t count = 0;
  if (!in.get(params.orig) || !in.get(params.tileWidth) || !in.get(params.tileHeight) || !in.get(params.maxTiles) ||
      !in.get(params.maxPolys) || !in.get(boundsMin) || !in.get(boundsMax) || !in.get(count))
    return refuse("truncated");
  // The builder's shape: a power of two of tiles up to 4,096, and the rest of the 22 reference bits for
  // the polygons of each (which also bounds what Detour allocates for the tile table).
  int tileBits = 0;
  while (tileBits < 12 && (1 << tileBits) < params.maxTiles) ++tileBits;
  if (!finite(params.orig, 3) || !(params.tileWidth > 0.0f) || !(params.tileHeight > 0.0f) ||
      !std::isfinite(params.tileWidth) || !std::isfinite(params.tileHeight) || params.maxTiles != (1 << tileBits) ||
      params.maxPolys != (1 << (22 - tileBits)) || count > static_cast<std::uint32_t>(params.maxTiles) ||
      !finite(&boundsMin.x, 3) || !finite(&boundsMax.x, 3))
    return refuse("mesh parameters out of range");

  dtNavMesh* mesh = dtAllocNavMesh();
  if (!mesh) return refuse("out of memory");
  if (dtStatusFailed(mesh->init(&params))) {
    dtFreeNavMesh(mesh);
    return refuse("mesh parameters refused");
  }
  // Owned from here on, so that every refusal below frees it and the tiles it took.
  auto data = std::make_shared<NavMeshData>(mesh, settings, boundsMin, boundsMax);
  const std::uint8_t* origin = file ? file->data() : nullptr;
  std::uint8_t* kept = file ? data->keepTileBytes(std::move(*file)) : nullptr;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t size = 0;
    if (!in.get(size)) return refuse("truncated");
    const std::uint8_t* tile = in.take(size);
    if (!tile) return refuse("truncated");
    if (!tileIsSound(tile, size)) return refuse("a tile is malformed");
    // Detour reads the tile's header and arrays in place, so it must lie as its own allocation would.
    const bool inPlace = kept && reinterpret_cast<std::uintptr_t>(tile) % alignof(dtMeshHeader) == 0;
    auto* at = inPlace ? kept + (tile - origin) : static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    if (!at) return refuse("out of memory");
    if (!inPlace) std::memcpy(at, tile, size);
    const int flags = inPlace ? 0 : DT_TILE_FREE_DATA;
    if (dtStatusFailed(mesh->addTile(at, static_cast<int>(size), flags, 0, nullptr))) {
      if (!inPlace) dtFree(at);
      return refuse("a tile was refused");
    }
  }
  if (!in.atEnd()) return refuse("trailing bytes");
  return data;
}

}  // namespace

std::shared_ptr<NavMeshData> NavMeshCache::readPayload(std::span<const std::uint8_t> payload,
                                                       const NavMeshBuildSettings& settings, const char** problem) {
  return readTiles(payload, nullptr, settings, problem);
}

std::shared_ptr<NavMeshData> NavMeshCache::load(std::uint64_t key, const NavMeshBuildSettings& settings) const {
  const std::string name = fileFor(key).filename().string();
  std::string problem;
  std::optional<std::vector<std::uint8_t>> bytes = CacheFile::read(directory_, kind(), key, &problem);
  if (!bytes) {
    if (!problem.empty()) Log::warning("Navigation: cached mesh " + name + " " + problem + "; building it again");
    return nullptr;
  }
  const char* why = "";
  const std::optional<std::span<const std::uint8_t>> payload = CacheFile::unwrap(kind(), key, *bytes, &why);
  std::shared_ptr<NavMeshData> mesh = payload ? readTiles(*payload, &*bytes, settings, &why) : nullptr;
  if (mesh)
    Log::debug("Navigation: cached mesh " + name + " loaded");
  else
    Log::warning("Navigation: cached mesh " + name + " is " + why + "; building it again");
  return mesh;
}

bool NavMeshCache::store(std::uint64_t key, const NavMeshData& mesh) const {
  std::string error;
  if (!CacheFile::write(directory_, kind(), key, payloadOf(mesh), &error)) {
    Log::warning("Navigation: cannot keep the built mesh for the next start (" + error + ")");
    return false;
  }
  Log::debug("Navigation: built mesh kept as " + fileFor(key).filename().string());
  return true;
}

}  // namespace engine
