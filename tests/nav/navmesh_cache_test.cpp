/*
 * Checks that a navigation mesh written to disk by one navigation system comes back the same in
 * another, and that a file which cannot be used leads to a new build. meshFor is the way in: the
 * first system builds and stores, a second one on the same directory loads, and the build and
 * disk-load counters tell which of the two happened. Meshes are compared through their serialized
 * bytes. The last test goes below the files and hands damaged payloads straight to readPayload, so
 * that neither header nor checksum turns them away first.
 */
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshGeometry.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/platform/CacheFile.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::NavMeshCache;
using engine::NavMeshGeometry;
using Bytes = std::vector<std::uint8_t>;

const glm::mat4 kIdentity(1.0f);

// Several tiles (small ones) with walls and a building, so paths cross tile edges and turn corners.
NavMeshGeometry walledYard() {
  NavMeshGeometry g;
  g.addBox(kIdentity, {0, -0.5f, 0}, {60, 1, 60});
  g.addBox(kIdentity, {0, 1, 0}, {30, 2, 1});
  g.addBox(kIdentity, {-12, 1, 12}, {1, 2, 20});
  g.addBox(kIdentity, {15, 2, -15}, {8, 4, 8});
  return g;
}

engine::NavMeshBuildSettings smallTiles() {
  engine::NavMeshBuildSettings s;
  s.tileSize = 32;
  return s;
}

Bytes readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const fs::path& path, const Bytes& bytes) {
  // Opening for output truncates, so shorter content leaves no tail of the old one. The stream is
  // a temporary and closes at the end of the statement, before anything reads the file back.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The corners of a spread of paths: what agents walking the mesh would follow.
std::vector<glm::vec3> pathCorners(const engine::NavMeshData& mesh) {
  std::vector<glm::vec3> out;
  // The last point is the middle of the building's footprint, so the spread also holds queries
  // with an end inside an obstacle; pairs with equal ends are included, 36 paths in all.
  const glm::vec3 points[] = {{-25, 0, -25}, {25, 0, 25}, {-25, 0, 25}, {25, 0, -5}, {0, 0, 5}, {15, 0, -15}};
  for (glm::vec3 from : points)
    for (glm::vec3 to : points) {
      engine::NavMeshPath path = mesh.calculatePath(from, to, engine::NavMesh::kAllAreas);
      // A marker ahead of each path's corners keeps its status and corner count in the list, so a
      // path without corners still leaves a trace and two lists cannot match by dividing the same
      // corners differently.
      out.push_back(glm::vec3(static_cast<float>(path.status), static_cast<float>(path.corners.size()), 0));
      out.insert(out.end(), path.corners.begin(), path.corners.end());
    }
  return out;
}

class NavMeshCacheTest : public mechshift::testing::EngineTest {
 protected:
  // A navigation system as a new process has it: nothing in memory, the disk cache in `dir`.
  std::unique_ptr<engine::NavigationSystem> freshSystem() {
    auto nav = std::make_unique<engine::NavigationSystem>();
    nav->setBuildSettings(smallTiles());
    nav->setCacheDirectory(dir.path());
    return nav;
  }

  mechshift::testing::TempDir dir;
};

TEST_F(NavMeshCacheTest, AMeshLoadedFromTheCacheIsTheMeshThatWasBuilt) {
  const NavMeshGeometry geometry = walledYard();
  auto builder = freshSystem();
  auto built = builder->meshFor(geometry);
  ASSERT_GT(built->tileCount(), 4);
  EXPECT_EQ(builder->buildCount(), 1);
  EXPECT_EQ(builder->diskLoads(), 0);

  auto loader = freshSystem();
  auto loaded = loader->meshFor(geometry);
  EXPECT_EQ(loader->buildCount(), 0);
  EXPECT_EQ(loader->diskLoads(), 1);
  // A different object, or the comparisons below would hold a mesh against itself.
  ASSERT_NE(loaded, built);
  // Same tiles in the same slots, linked up alike (the links are part of each tile's bytes)...
  EXPECT_EQ(NavMeshCache::serialize(1, *loaded), NavMeshCache::serialize(1, *built));
  EXPECT_EQ(loaded->polygonCount(), built->polygonCount());
  EXPECT_EQ(loaded->boundsMin(), built->boundsMin());
  EXPECT_EQ(loaded->boundsMax(), built->boundsMax());
  // ...so every query answers alike, polygon references included.
  EXPECT_EQ(pathCorners(*loaded), pathCorners(*built));
  const dtQueryFilter filter = engine::NavMeshData::makeFilter(engine::NavMesh::kAllAreas);
  glm::vec3 a, b;
  EXPECT_EQ(loaded->findNearest({3, 0, 7}, {1, 2, 1}, filter, a), built->findNearest({3, 0, 7}, {1, 2, 1}, filter, b));
  EXPECT_EQ(a, b);

  // Other geometry or other settings do not take that file.
  NavMeshGeometry moved = walledYard();
  moved.addBox(kIdentity, {20, 0.5f, 20}, {2, 1, 2});
  EXPECT_FALSE(loader->meshFor(moved)->empty());
  engine::NavMeshBuildSettings thinner = smallTiles();
  // A new agent radius with the first geometry must miss the file too: the moved yard is one
  // build, this is the second, and the disk loads stay at 1.
  thinner.agentRadius = 0.3f;
  loader->setBuildSettings(thinner);
  loader->meshFor(geometry);
  EXPECT_EQ(loader->buildCount(), 2);
  EXPECT_EQ(loader->diskLoads(), 1);
}

TEST_F(NavMeshCacheTest, ADamagedOrForeignFileIsRebuiltAndReplaced) {
  const NavMeshGeometry geometry = walledYard();
  auto builder = freshSystem();
  auto built = builder->meshFor(geometry);
  // Takes the first entry of the directory, which works because the one build above is all that
  // has written there.
  const fs::path file = dir.path() / fs::directory_iterator(dir.path())->path().filename();
  const Bytes good = readAll(file);
  ASSERT_GT(good.size(), 1000u);
  const Bytes reference = NavMeshCache::serialize(1, *built);

  // Where forged takes the first tile's header to begin; anything added to the payload ahead of
  // that tile moves it.
  constexpr std::size_t kFirstTile = engine::CacheFile::kHeaderBytes + 60;
  // A tile changed after the checksum was taken: only the tile checks stand between it and Detour.
  auto forged = [&](std::function<void(dtMeshHeader&, std::uint8_t * tile)> change) {
    Bytes b = good;
    dtMeshHeader header;
    std::memcpy(&header, &b[kFirstTile], sizeof header);
    change(header, &b[kFirstTile]);
    // The header copy goes back last, so a change must edit the header through its first argument
    // and use the tile pointer only for bytes after it.
    std::memcpy(&b[kFirstTile], &header, sizeof header);
    // The checksum covers what follows the file header and is kept at byte 32 of that header;
    // taking it again lets the forged file get as far as the tile checks.
    const std::uint64_t sum = engine::CacheFile::checksum(std::span(b).subspan(engine::CacheFile::kHeaderBytes));
    std::memcpy(&b[32], &sum, sizeof sum);
    return b;
  };
  // Detour puts the vertices after the header and the polygons after them, each part rounded up to
  // four bytes. A vertex is three floats, so 10 of them take 120 bytes and the polygons start 120
  // past the rounded header.
  const auto polysAt = [](const dtMeshHeader& h) { return ((sizeof h + 3) & ~3u) + ((12 * h.vertCount + 3) & ~3u); };
  const auto flipped = [&](std::size_t at, std::uint8_t bits) {
    Bytes b = good;
    b[at] ^= bits;
    return b;
  };
  Bytes extended = good;
  extended.push_back(0);
  struct Case {
    const char* what;
    Bytes bytes;
    const char* reason;  // as the log line gives it
  };
  const Case cases[] = {
      {"empty", {}, "shorter than its header"},
      {"truncated", Bytes(good.begin(), good.begin() + good.size() / 2), "truncated"},
      {"only its header", Bytes(good.begin(), good.begin() + engine::CacheFile::kHeaderBytes), "truncated"},
      {"extended", extended, "extended"},
      {"a flipped bit in a tile", flipped(good.size() / 2, 0x10), "damaged"},
      {"another key", flipped(16, 1), "other input or settings"},
      {"another format", flipped(8, 99), "another version"},
      {"not ours", Bytes(good.size(), 0x5a), "not a file of this cache"},
      {"a tile whose counts do not add up", forged([](dtMeshHeader& h, std::uint8_t*) { h.polyCount += 1; }),
       "malformed"},
      {"a polygon naming a missing vertex", forged([&](dtMeshHeader& h, std::uint8_t* tile) {
         dtPoly poly;
         std::memcpy(&poly, tile + polysAt(h), sizeof poly);
         // Vertex indices run from 0 to vertCount - 1, so vertCount is the first one out of range.
         poly.verts[0] = static_cast<unsigned short>(h.vertCount);
         std::memcpy(tile + polysAt(h), &poly, sizeof poly);
       }),
       "malformed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeAll(file, c.bytes);
    engine::LogCapture log;
    auto nav = freshSystem();
    auto mesh = nav->meshFor(geometry);
    EXPECT_EQ(nav->diskLoads(), 0);
    EXPECT_EQ(nav->buildCount(), 1);
    EXPECT_EQ(NavMeshCache::serialize(1, *mesh), reference);
    ASSERT_GE(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Warning);
    EXPECT_TRUE(log.containsPrefix("Navigation: cached mesh "));
    EXPECT_NE(log.entries()[0].text.find(c.reason), std::string::npos) << log.entries()[0].text;
    EXPECT_EQ(readAll(file), good) << "the file is replaced by a whole one";
  }
}

TEST_F(NavMeshCacheTest, ACacheThatCannotBeWrittenLeavesTheMeshInMemory) {
  // A plain file in the directory's place makes the store fail while the build succeeds.
  const fs::path notADirectory = dir.path() / "file";
  writeAll(notADirectory, {1, 2, 3});
  engine::LogCapture log;
  engine::NavigationSystem nav;
  nav.setCacheDirectory(notADirectory);
  auto mesh = nav.meshFor(walledYard());
  EXPECT_FALSE(mesh->empty());
  EXPECT_TRUE(log.containsPrefix("Navigation: cannot keep the built mesh"));
  EXPECT_EQ(readAll(notADirectory), Bytes({1, 2, 3}));
}

TEST_F(NavMeshCacheTest, OnlyTheNewestFilesAreKeptAndNothingElseIsTouched) {
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  // Each file is a second newer than the one before, so navmesh-1000 is the oldest. With the mesh
  // stored below there are kKeptFiles + 6 cache files, and the six oldest, 1000 to 1005, have to
  // go.
  for (std::size_t i = 0; i < NavMeshCache::kKeptFiles + 5; ++i) {
    const fs::path stale = dir.path() / ("navmesh-" + std::to_string(1000 + i) + ".cache");
    writeAll(stale, {0});
    fs::last_write_time(stale, old + std::chrono::seconds(i));
  }
  writeAll(dir.path() / "prefs.sqlite", {0});
  // Older than every cache file, so a cleanup going by age alone would take it first.
  fs::last_write_time(dir.path() / "prefs.sqlite", old - std::chrono::hours(1));

  auto nav = freshSystem();
  auto mesh = nav->meshFor(walledYard());
  std::size_t cached = 0;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    if (entry.path().extension() == ".cache") ++cached;
  EXPECT_EQ(cached, NavMeshCache::kKeptFiles);
  EXPECT_TRUE(fs::exists(dir.path() / "prefs.sqlite"));
  EXPECT_FALSE(fs::exists(dir.path() / "navmesh-1000.cache")) << "the oldest went";
  EXPECT_TRUE(fs::exists(dir.path() / ("navmesh-" + std::to_string(1000 + NavMeshCache::kKeptFiles + 4) + ".cache")));
  // The one just stored is among those kept.
  EXPECT_EQ(freshSystem()->meshFor(walledYard())->polygonCount(), mesh->polygonCount());
}

// Bytes that came through whole (the checksum matched) but were never written by the game: every kind of
// damage is refused with a reason or gives a mesh that answers queries; nothing reads out of bounds (the
// sanitizer build runs this too).
TEST_F(NavMeshCacheTest, MangledPayloadsAreRefusedOrGiveAUsableMesh) {
  auto built = freshSystem()->meshFor(walledYard());
  const Bytes file = NavMeshCache::serialize(1, *built);
  const Bytes payload(file.begin() + engine::CacheFile::kHeaderBytes, file.end());
  // The untouched payload has to load, or the refusals below would prove nothing.
  ASSERT_TRUE(NavMeshCache::readPayload(payload, smallTiles()));
  std::mt19937 random(20261224);
  const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  const std::int32_t extremes[] = {0, -1, 1, 0x7fffffff, std::numeric_limits<std::int32_t>::min(), 4096, 65535};
  int refused = 0, accepted = 0;
  for (int i = 0; i < 1500; ++i) {
    Bytes b = payload;
    switch (i % 4) {
      case 0:  // a few bytes changed anywhere
        // The bound is drawn again on each pass, so one to four changes are made; the XOR value
        // runs from 1 to 255 and thus alters the byte it hits.
        for (int k = 0; k < 1 + static_cast<int>(pick(4)); ++k)
          b[pick(b.size())] ^= static_cast<std::uint8_t>(1 + pick(255));
        break;
      case 1: {  // a word set to an extreme (counts, sizes, indices)
        const std::int32_t v = extremes[pick(std::size(extremes))];
        // Word-aligned and within the buffer: 1003 bytes hold 250 whole words, the last one at 996
        // to 999.
        std::memcpy(&b[pick(b.size() / 4) * 4], &v, sizeof v);
        break;
      }
      case 2:  // cut short
        b.resize(pick(b.size()));
        break;
      default:  // a stretch copied over another
        const std::size_t from = pick(b.size()), to = pick(b.size());
        // Clipped so that neither range passes the end: with 1000 bytes, from 900 and to 980, at
        // most 20 are copied. The ranges may overlap, hence memmove.
        const std::size_t n = std::min({pick(256) + 1, b.size() - from, b.size() - to});
        std::memmove(&b[to], &b[from], n);
    }
    const char* problem = nullptr;
    auto mesh = NavMeshCache::readPayload(b, smallTiles(), &problem);
    if (!mesh) {
      ++refused;
      EXPECT_TRUE(problem && *problem) << "refused without a reason (case " << i << ")";
      continue;
    }
    ++accepted;
    pathCorners(*mesh);
    mesh->samplePosition({5, 0, 5}, 3.0f, engine::NavMesh::kAllAreas);
  }
  // Each kind of damage gets 375 of the 1500 cases, so more than 500 refusals cannot come from one
  // kind alone.
  EXPECT_GT(refused, 500);
  EXPECT_GT(accepted, 0) << "changes the checks cannot see (a vertex moved a little) still load";
}

}  // namespace
