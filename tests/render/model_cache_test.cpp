// Parsed models kept in the data directory: what comes back is what the loader made, a changed file
// gives a new key, and a damaged or foreign cache file is ignored and replaced.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>

#include "engine/core/Log.h"
#include "engine/platform/CacheFile.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Paths.h"
#include "engine/render/ModelCache.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/ModelLoader.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using engine::ModelCache;

// A file that cannot be opened gives an empty result, not an error.
Bytes readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Opening this way cuts the old content off, so a shorter write leaves no old tail. The temporary
// stream closes at the end of the statement, before anyone reads the file again.
void writeAll(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The order is whatever the directory gives, so callers rely on the count, or take the first when
// there is just one.
std::vector<fs::path> cacheFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().starts_with("model-")) out.push_back(e.path());
  return out;
}

// Gives each test an empty data directory and an empty cache directory, so the first request for a
// model has to go through the loader and every cache file found was written by that test.
class ModelCacheTest : public mechshift::testing::EngineTest {
 protected:
  void SetUp() override {
    // The data directory is static state that outlives the test, so the old one is kept for
    // TearDown to put back.
    previous_ = engine::DataDirectory::path();
    engine::DataDirectory::set(data_.path());
    engine::ModelLibrary::clear();
    engine::ModelLibrary::setCacheDirectory(cache_.path());
  }
  void TearDown() override {
    // The library is static as well: neither the temporary directory nor the models loaded from it
    // may stay behind for the next test.
    engine::ModelLibrary::setCacheDirectory(std::nullopt);
    engine::ModelLibrary::clear();
    engine::DataDirectory::set(previous_);
  }

  // Destroyed only after TearDown has run, when the library no longer points at them.
  mechshift::testing::TempDir data_, cache_;
  fs::path previous_;
};

TEST_F(ModelCacheTest, EveryShippedModelComesBackAsTheLoaderMadeIt) {
  int models = 0;
  for (const auto& entry : fs::directory_iterator(engine::Paths::content() / "models")) {
    if (entry.path().extension() != ".gltf") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++models;
    std::string error;
    auto parsed = engine::ModelLoader::load(entry.path(), &error);
    ASSERT_TRUE(parsed);
    // The key is stored with the model, and reading it back takes the same one.
    const Bytes file = ModelCache::serialize(7, *parsed);
    auto back = ModelCache::deserialize(file, 7);
    ASSERT_TRUE(back);
    // Everything the file holds, bit for bit...
    EXPECT_EQ(ModelCache::serialize(7, *back), file);
    // ...and what is made from it on the way in: mesh bounds, prepared rotation tracks.
    for (std::size_t i = 0; i < parsed->nodes.size(); ++i)
      if (parsed->nodes[i].mesh) {
        EXPECT_EQ(back->nodes[i].mesh->bounds().min(), parsed->nodes[i].mesh->bounds().min());
        EXPECT_EQ(back->nodes[i].mesh->bounds().max(), parsed->nodes[i].mesh->bounds().max());
      }
    for (std::size_t c = 0; c < parsed->clips.size(); ++c)
      for (std::size_t t = 0; t < parsed->clips[c].tracks.size(); ++t)
        for (float at = 0.0f; at <= parsed->clips[c].length; at += 0.05f) {
          // Steps of 0.05 s also land between keys, so the interpolation is compared and not just
          // the stored keys. Comparing memory is stricter than ==, which would let 0 and -0 pass
          // as equal.
          const glm::vec4 a = parsed->clips[c].tracks[t].sample(at);
          const glm::vec4 b = back->clips[c].tracks[t].sample(at);
          ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << parsed->clips[c].name << " at " << at;
        }
  }
  // Without this an empty folder would pass, since the loop would check nothing.
  EXPECT_GE(models, 10);
}

TEST_F(ModelCacheTest, TheLibraryKeepsTheGamesModelsAndReadsThemBackOnTheNextStart) {
  auto parsed = engine::ModelLibrary::get("Robot");
  ASSERT_FALSE(parsed->standIn);
  ASSERT_EQ(cacheFiles(cache_.path()).size(), 1u);

  // Forgets the models in memory but leaves the cache file, so the next request has to read it.
  engine::ModelLibrary::clear();
  engine::LogCapture log;
  auto kept = engine::ModelLibrary::get("Robot");
  EXPECT_TRUE(log.containsPrefix("Models: cached model model-"));
  // A new object with equal content: together with the log line this shows the model was read back
  // and not still held in memory.
  EXPECT_NE(kept, parsed);
  EXPECT_EQ(kept->name, "Robot");
  EXPECT_EQ(ModelCache::serialize(1, *kept), ModelCache::serialize(1, *parsed));

  // A player's own file of that name is read from the file and never kept.
  const fs::path mine = data_.path() / "models";
  fs::create_directories(mine);
  // The tree is stored under the tank's name, so finding its "Crown" node shows that the player's
  // file was taken before the shipped one. The buffer keeps its own name because the glTF file
  // refers to it by that name.
  fs::copy_file(engine::ModelLibrary::contentFile("Tree"), mine / "Tank.gltf");
  fs::copy_file(engine::ModelLibrary::contentFile("Tree").replace_extension(".bin"), mine / "Tree.bin");
  EXPECT_GE(engine::ModelLibrary::get("Tank")->findNode("Crown"), 0);
  // Still only the robot's file.
  EXPECT_EQ(cacheFiles(cache_.path()).size(), 1u);
}

TEST_F(ModelCacheTest, TheKeyFollowsTheFileAndWhatItNames) {
  const fs::path dir = data_.path() / "copy";
  fs::create_directories(dir);
  fs::copy_file(engine::ModelLibrary::contentFile("Tree"), dir / "Tree.gltf");
  fs::copy_file(engine::ModelLibrary::contentFile("Tree").replace_extension(".bin"), dir / "Tree.bin");
  const auto original = ModelCache::keyFor(dir / "Tree.gltf");
  ASSERT_TRUE(original);
  EXPECT_EQ(ModelCache::keyFor(engine::ModelLibrary::contentFile("Tree")), original) << "same bytes, same key";

  Bytes bin = readAll(dir / "Tree.bin");
  // One bit changes in the buffer while the .gltf stays as it was, so the key has to cover the
  // files the model names too.
  bin[bin.size() / 2] ^= 1;
  writeAll(dir / "Tree.bin", bin);
  const auto changedBuffer = ModelCache::keyFor(dir / "Tree.gltf");
  ASSERT_TRUE(changedBuffer);
  EXPECT_NE(*changedBuffer, *original);

  fs::remove(dir / "Tree.bin");
  EXPECT_FALSE(ModelCache::keyFor(dir / "Tree.gltf")) << "a missing buffer keeps the model out of the cache";
  // A missing model gives no key, just as a missing buffer does.
  EXPECT_FALSE(ModelCache::keyFor(dir / "None.gltf"));
}

TEST_F(ModelCacheTest, ADamagedOrForeignFileIsIgnoredAndReplaced) {
  // This first request writes the one cache file, whose bytes are the reference for all the cases
  // below.
  auto parsed = engine::ModelLibrary::get("Tank");
  const fs::path file = cacheFiles(cache_.path()).at(0);
  const Bytes good = readAll(file);
  // Works on a copy, so `good` stays whole for the next case and for the final comparison.
  const auto flipped = [&](std::size_t at) {
    Bytes b = good;
    b[at] ^= 0x40;
    return b;
  };
  struct Case {
    const char* what;
    Bytes bytes;
    const char* reason;
  };
  // Each case has to be caught by a different check, which the reason tells apart. The two flips
  // differ only in place: near the end it counts as damage, at byte 16 as a file made for another
  // key. That index depends on the header's layout and has to move with it.
  const Case cases[] = {
      {"empty", {}, "shorter than its header"},
      {"truncated", Bytes(good.begin(), good.begin() + good.size() / 3), "truncated"},
      {"a flipped bit", flipped(good.size() - 10), "damaged"},
      {"another key", flipped(16), "other input"},
      {"not ours", Bytes(good.size(), 0x33), "not a file of this cache"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeAll(file, c.bytes);
    // Without this the model in memory would be returned and the spoiled file never opened.
    engine::ModelLibrary::clear();
    engine::LogCapture log;
    auto model = engine::ModelLibrary::get("Tank");
    EXPECT_FALSE(model->standIn);
    EXPECT_EQ(ModelCache::serialize(1, *model), ModelCache::serialize(1, *parsed));
    ASSERT_FALSE(log.entries().empty());
    // The refusal has to be the first thing logged, ahead of anything said while loading the model
    // again.
    EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Warning);
    EXPECT_NE(log.entries()[0].text.find(c.reason), std::string::npos) << log.entries()[0].text;
    // Byte equality also requires that writing the same model twice gives the same file.
    EXPECT_EQ(readAll(file), good) << "replaced by a whole file";
  }
}

// A file whose checksum matches but whose model could not have come from the loader is refused too.
TEST_F(ModelCacheTest, AModelTheLoaderCouldNotHaveMadeIsRefused) {
  // A small model that passes every check: the parent comes before its child, the material index
  // is in range, and the track has as many values as times, in rising order. Each case below
  // breaks one of these rules.
  auto valid = [] {
    engine::Model m;
    m.nodes.resize(2);
    m.nodes[1].parent = 0;
    m.materials.resize(1);
    m.nodes[1].material = 0;
    m.clips.resize(1);
    m.clips[0].tracks.resize(1);
    m.clips[0].tracks[0].times = {0.0f, 1.0f};
    m.clips[0].tracks[0].values = {glm::vec4(0, 0, 0, 1), glm::vec4(0, 1, 0, 0)};
    return m;
  };
  // The unspoiled model must be accepted, or the refusals below could come from something else.
  ASSERT_TRUE(ModelCache::deserialize(ModelCache::serialize(3, valid()), 3));
  struct Case {
    const char* what;
    void (*spoil)(engine::Model&);
    const char* reason;
  };
  // Node 0 may not have the later node 1 as parent; material 4 is out of range when there is one
  // material; one time cannot serve two values.
  const Case cases[] = {
      {"a parent after its child", [](engine::Model& m) { m.nodes[0].parent = 1; }, "a node is malformed"},
      {"a missing material", [](engine::Model& m) { m.nodes[1].material = 4; }, "a node is malformed"},
      {"keys without times", [](engine::Model& m) { m.clips[0].tracks[0].times.pop_back(); }, "a clip is malformed"},
      {"key times going back",
       [](engine::Model& m) {
         // The count still matches the values, so only the order can be the cause.
         m.clips[0].tracks[0].times = {1.0f, 0.0f};
       },
       "a clip is malformed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Model m = valid();
    c.spoil(m);
    const char* problem = "";
    EXPECT_FALSE(ModelCache::deserialize(ModelCache::serialize(3, m), 3, &problem));
    EXPECT_STREQ(problem, c.reason);
  }
}

// Bytes that came through whole but were never written by the game: refused with a reason, or a model
// whose parts and clips can be used; nothing reads out of bounds (the sanitizer build runs this too).
TEST_F(ModelCacheTest, MangledPayloadsAreRefusedOrGiveAUsableModel) {
  std::string error;
  auto robot = engine::ModelLoader::load(engine::ModelLibrary::contentFile("Robot"), &error);
  ASSERT_TRUE(robot) << error;
  const Bytes file = ModelCache::serialize(1, *robot);
  // The header is cut off and the payload is read directly, since its checksum would otherwise
  // turn away almost every change made below.
  const Bytes payload(file.begin() + engine::CacheFile::kHeaderBytes, file.end());
  // A fixed seed repeats the same cases on each run, so a case number in a failure message can be
  // found again.
  std::mt19937 random(1224);
  // Gives 0 to n - 1. n must be at least 1, or n - 1 wraps round to the largest value.
  const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  const std::int32_t extremes[] = {0, -1, 1, 0x7fffffff, std::numeric_limits<std::int32_t>::min(), 1000000};
  int refused = 0, accepted = 0;
  for (int i = 0; i < 1500; ++i) {
    Bytes b = payload;
    // The three kinds of damage take turns, 500 cases each: one to four changed bytes, an extreme
    // 32-bit value at a random place, and a payload cut short.
    if (i % 3 == 0) {
      for (int k = 0; k < 1 + static_cast<int>(pick(4)); ++k)
        b[pick(b.size())] ^= static_cast<std::uint8_t>(1 + pick(255));
    } else if (i % 3 == 1) {
      const std::int32_t v = extremes[pick(std::size(extremes))];
      // The start is at most size - 5, so the four bytes stay inside the payload. It need not be
      // aligned, hence memcpy.
      std::memcpy(&b[pick(b.size() - 4)], &v, sizeof v);
    } else {
      // The new length is below the old one, so at least one byte is lost; it may also become
      // empty.
      b.resize(pick(b.size()));
    }
    // Starts as null so that a refusal which sets no reason is noticed.
    const char* problem = nullptr;
    auto model = ModelCache::readPayload(b, &problem);
    if (!model) {
      ++refused;
      EXPECT_TRUE(problem && *problem) << "refused without a reason (case " << i << ")";
      continue;
    }
    ++accepted;
    // The results are not looked at; the calls are there to walk through the vertex and key data
    // that an accepted payload brought in.
    for (const engine::ModelNode& n : model->nodes)
      if (n.mesh) n.mesh->bounds();
    for (const engine::ModelClip& c : model->clips)
      for (const engine::ModelTrack& t : c.tracks) t.sample(c.length * 0.5f);
  }
  // The cut payloads are only 500, so more refusals than that must include other damage. At least
  // one accepted model is needed for the loops above to have run at all.
  EXPECT_GT(refused, 500);
  EXPECT_GT(accepted, 0);
}

}  // namespace
