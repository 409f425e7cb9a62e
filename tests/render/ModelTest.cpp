// Models from glTF files: the shipped ones load whole, a player's file of the same name wins, broken
// or missing files give a visible stand-in and a log line naming the model, and node clips move parts.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/platform/Bitmap.h"
#include "engine/platform/DataDirectory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelAnimation.h"
#include "engine/render/ModelInstance.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/ModelLoader.h"
#include "engine/render/ModelPoses.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class ModelTest : public mechshift::testing::EngineTest {
 protected:
  void SetUp() override {
    previous_ = engine::DataDirectory::path();
    engine::DataDirectory::set(dir_.path());
    engine::ModelLibrary::clear();
  }
  void TearDown() override {
    engine::ModelLibrary::clear();
    engine::DataDirectory::set(previous_);
  }
  // Frames, then the pose a window would draw: a model's parts are written for whoever looks at them.
  void shownFrames(long n) {
    frames(n);
    engine::ModelPoses::poseAllNow();
  }
  void shownSeconds(double s) {
    seconds(s);
    engine::ModelPoses::poseAllNow();
  }
  fs::path userModels() {
    fs::create_directories(dir_.path() / "models");
    return dir_.path() / "models";
  }

  mechshift::testing::TempDir dir_;
  fs::path previous_;
};

TEST_F(ModelTest, ShippedModelsLoadWithTheirPartsAndClips) {
  struct Case {
    const char* name;
    const char* part;
    std::vector<const char*> clips;
  } cases[] = {
      {"Robot", "ThighL", {"idle", "walk", "run", "sprint", "jump", "hover", "aim", "attack", "hurt", "death"}},
      {"Jet", "EngineGlowL", {"fly"}},
      {"Dragon", "WingTipR", {"fly", "glide", "hit", "die"}},
      {"Car", "WheelFL", {"drive"}},
      {"Tank", "Barrel", {"drive"}},
      {"EnemyRobot", "Head", {"walk", "death"}},
      {"Pedestrian", "Head", {"walk"}},
      {"CarWreck", "Body", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto model = engine::ModelLibrary::get(c.name);
    ASSERT_TRUE(model);
    EXPECT_FALSE(model->standIn);
    EXPECT_GE(model->findNode(c.part), 0);
    for (const char* clip : c.clips) EXPECT_TRUE(model->clip(clip)) << clip;
    // Parents come before children, so a tree can be built in one pass.
    for (std::size_t i = 0; i < model->nodes.size(); ++i) EXPECT_LT(model->nodes[i].parent, static_cast<int>(i));
  }
  EXPECT_FALSE(log.containsPrefix("Model "));
}

TEST_F(ModelTest, LeftAndRightSurviveTheChangeOfAxes) {
  // glTF's +X is the model's left; ours is its right. The generator puts "L" parts on glTF's +X.
  auto model = engine::ModelLibrary::get("Robot");
  int left = model->findNode("ShoulderL"), right = model->findNode("ShoulderR");
  ASSERT_GE(left, 0);
  EXPECT_LT(model->nodes[static_cast<std::size_t>(left)].position.x, 0.0f);
  EXPECT_GT(model->nodes[static_cast<std::size_t>(right)].position.x, 0.0f);
  // Triangles still face outwards: the chest's top faces up after the mirror.
  const auto& mesh = *model->nodes[static_cast<std::size_t>(model->findNode("Hips"))].mesh;
  bool anyUp = false;
  for (std::size_t t = 0; t + 2 < mesh.indices().size(); t += 3) {
    glm::vec3 a = mesh.vertices()[mesh.indices()[t]], b = mesh.vertices()[mesh.indices()[t + 1]],
              c = mesh.vertices()[mesh.indices()[t + 2]];
    glm::vec3 n = glm::cross(b - a, c - a);
    if (n.y > 0.0f && a.y > 0.0f && b.y > 0.0f && c.y > 0.0f) anyUp = true;
  }
  EXPECT_TRUE(anyUp);
}

TEST_F(ModelTest, APlayersFileOfTheSameNameReplacesTheShippedOne) {
  fs::copy_file(engine::ModelLibrary::contentFile("Tree"), userModels() / "Robot.gltf");
  fs::copy_file(engine::ModelLibrary::contentFile("Tree").replace_extension(".bin"), userModels() / "Tree.bin");
  auto model = engine::ModelLibrary::get("Robot");
  EXPECT_FALSE(model->standIn);
  EXPECT_GE(model->findNode("Crown"), 0);
  EXPECT_LT(model->findNode("ThighL"), 0);
}

TEST_F(ModelTest, BrokenOrMissingFilesGiveAStandInAndSaySoByName) {
  std::ofstream(userModels() / "Truncated.gltf") << R"({"asset": {"version": "2.0"}, "nodes": [)";
  // Valid JSON whose accessor reaches past its buffer.
  std::ofstream(userModels() / "Overrun.gltf") << R"({"asset": {"version": "2.0"}, "scene": 0,
    "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
    "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 300, "type": "VEC3"}],
    "bufferViews": [{"buffer": 0, "byteLength": 36}],
    "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}]})";
  std::ofstream(userModels() / "Empty.gltf") << R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
    "nodes": [{"name": "Nothing"}]})";
  // A real model whose clip's key times go back once (sampling relies on their order).
  {
    fs::copy_file(engine::ModelLibrary::contentFile("Tree"), userModels() / "Unsorted.gltf");
    const auto gltf = nlohmann::json::parse(std::ifstream(engine::ModelLibrary::contentFile("Tree")));
    const auto& times = gltf["accessors"][gltf["animations"][0]["samplers"][0]["input"].get<int>()];
    const auto& view = gltf["bufferViews"][times["bufferView"].get<int>()];
    std::ifstream in(engine::ModelLibrary::contentFile("Tree").replace_extension(".bin"), std::ios::binary);
    std::string bin((std::istreambuf_iterator<char>(in)), {});
    const float back = -1.0f;
    std::memcpy(&bin[view.value("byteOffset", 0) + times.value("byteOffset", 0) + 2 * sizeof(float)], &back, 4);
    std::ofstream(userModels() / "Tree.bin", std::ios::binary) << bin;
  }
  for (const char* name : {"Truncated", "Overrun", "Empty", "Unsorted", "NoSuchModel"}) {
    SCOPED_TRACE(name);
    auto model = engine::ModelLibrary::get(name);
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->standIn);
    ASSERT_EQ(model->nodes.size(), 1u);
    EXPECT_TRUE(model->nodes[0].mesh && !model->nodes[0].mesh->empty());
    EXPECT_TRUE(log.containsPrefix(std::string("Model ") + name + " cannot be loaded"));
  }
  // Reported once, then the stand-in is kept.
  log.clear();
  engine::ModelLibrary::get("NoSuchModel");
  EXPECT_FALSE(log.containsPrefix("Model "));
}

std::string base64(const std::vector<std::uint8_t>& bytes) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t n = static_cast<std::uint32_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= bytes[i + 2];
    for (std::size_t k = 0; k < 4; ++k) out += i + k <= bytes.size() ? digits[(n >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

// The game draws no picture of a model, but a model whose picture is damaged is refused, not half read.
TEST_F(ModelTest, AModelsPicturesAreCheckedButNotNeeded) {
  engine::Bitmap dot(2, 2);
  const std::vector<std::uint8_t> png = dot.encodePng();
  std::vector<std::uint8_t> cut(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
  fs::copy_file(engine::ModelLibrary::contentFile("Tree").replace_extension(".bin"), userModels() / "Tree.bin");
  for (const auto& [name, bytes] : {std::pair{"Pictured", png}, std::pair{"BadPicture", cut}}) {
    auto gltf = nlohmann::json::parse(std::ifstream(engine::ModelLibrary::contentFile("Tree")));
    gltf["images"] = nlohmann::json::array({{{"uri", "data:image/png;base64," + base64(bytes)}}});
    std::ofstream(userModels() / (std::string(name) + ".gltf")) << gltf.dump();
  }
  EXPECT_FALSE(engine::ModelLibrary::get("Pictured")->standIn);
  EXPECT_GE(engine::ModelLibrary::get("Pictured")->findNode("Crown"), 0);
  EXPECT_TRUE(engine::ModelLibrary::get("BadPicture")->standIn);
  EXPECT_TRUE(log.containsPrefix("Model BadPicture cannot be loaded"));
}

TEST_F(ModelTest, InstancesDrawEveryPartAndPaintThePaintedOnes) {
  auto paint = std::make_shared<engine::Material>("Chosen");
  engine::Object& root = make("Robot");
  auto* animation = engine::ModelInstance::build(root, "Robot", paint);
  ASSERT_TRUE(animation);
  engine::Object* torso = root.find("Root/Hips/Torso");
  engine::Object* hips = root.find("Root/Hips");
  ASSERT_TRUE(torso && hips);
  EXPECT_EQ(torso->getComponent<engine::MeshRenderer>()->sharedMaterial(), paint);
  EXPECT_NE(hips->getComponent<engine::MeshRenderer>()->sharedMaterial(), paint);
  // A second instance shares the model's own materials.
  engine::Object& other = make("Other");
  engine::ModelInstance::build(other, "Robot");
  EXPECT_EQ(other.find("Root/Hips")->getComponent<engine::MeshRenderer>()->sharedMaterial(),
            hips->getComponent<engine::MeshRenderer>()->sharedMaterial());
}

TEST_F(ModelTest, ClipsMovePartsAndCrossFadeFromOneToTheNext) {
  engine::Object& root = make("Robot");
  auto* animation = engine::ModelInstance::build(root, "Robot");
  engine::Object* thigh = root.find("Root/Hips/ThighL");
  ASSERT_TRUE(animation && thigh);
  const glm::quat rest = thigh->transform().localRotation();
  EXPECT_FALSE(animation->play("no such clip"));
  ASSERT_TRUE(animation->play("sprint", true, 0.0f));
  shownFrames(8);
  glm::quat a = thigh->transform().localRotation();
  EXPECT_GT(std::abs(glm::angle(a * glm::inverse(rest))), glm::radians(10.0f));
  shownFrames(8);
  EXPECT_GT(std::abs(glm::angle(thigh->transform().localRotation() * glm::inverse(a))), glm::radians(10.0f));

  // Into a pose held still: part way there after one frame of the fade, there once it is over.
  ASSERT_TRUE(animation->play("jump", false, 0.5f));
  shownFrames(1);
  glm::quat early = thigh->transform().localRotation();
  shownSeconds(1.0);
  glm::quat held = thigh->transform().localRotation();
  EXPECT_GT(std::abs(glm::angle(held * glm::inverse(early))), glm::radians(5.0f));
  shownFrames(10);
  EXPECT_LT(std::abs(glm::angle(thigh->transform().localRotation() * glm::inverse(held))), glm::radians(0.5f));
}

// Three parts in a row: "Arm" moves in "wave", "Leg" in "step" and "Lid" in no clip at all.
std::shared_ptr<engine::Model> threePartModel() {
  auto model = std::make_shared<engine::Model>();
  model->name = "Parts";
  for (const char* name : {"Arm", "Leg", "Lid"}) {
    engine::ModelNode node;
    node.name = name;
    node.position = {0.5f, 1.0f, 0.25f};
    node.rotation = glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 0, 1));
    model->nodes.push_back(node);
  }
  auto swing = [](int node, float length) {
    engine::ModelTrack track;
    track.node = node;
    track.property = engine::ModelTrack::Property::Rotation;
    track.times = {0.0f, length / 2.0f, length};
    for (float degrees : {0.0f, 60.0f, 0.0f}) {
      glm::quat q = glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0));
      track.values.emplace_back(q.x, q.y, q.z, q.w);
    }
    track.prepare();
    return track;
  };
  model->clips.push_back({"wave", 1.0f, {swing(0, 1.0f)}});
  model->clips.push_back({"step", 0.8f, {swing(1, 0.8f)}});
  return model;
}

bool sameBits(glm::quat a, glm::quat b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(ModelTest, APartTheNextClipLeavesAloneGoesBackToRestAndOneNoClipMovesIsLeftToItsOwner) {
  engine::Object& root = make("Parts");
  auto* animation = engine::ModelInstance::build(root, threePartModel());
  engine::Transform& arm = root.find("Arm")->transform();
  engine::Transform& leg = root.find("Leg")->transform();
  engine::Transform& lid = root.find("Lid")->transform();
  ASSERT_TRUE(animation);
  const glm::quat rest = arm.localRotation();
  // Turned by something else, as a tank's turret is by its aim.
  const glm::quat turned = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
  lid.setLocalRotation(turned);

  shownSeconds(0.3);
  EXPECT_FALSE(sameBits(arm.localRotation(), rest)) << "wave moves the arm";
  ASSERT_TRUE(animation->play("step", true, 0.2f));
  shownFrames(3);
  EXPECT_FALSE(sameBits(arm.localRotation(), rest)) << "the arm fades out of wave";
  shownSeconds(0.4);
  EXPECT_TRUE(sameBits(arm.localRotation(), rest)) << "and ends exactly at rest";
  EXPECT_FALSE(sameBits(leg.localRotation(), rest));
  EXPECT_TRUE(sameBits(lid.localRotation(), glm::normalize(turned)));

  // The same with no fade at all, back the other way.
  ASSERT_TRUE(animation->play("wave", true, 0.0f));
  shownFrames(1);
  EXPECT_TRUE(sameBits(leg.localRotation(), rest));
  EXPECT_TRUE(sameBits(lid.localRotation(), glm::normalize(turned)));
}

TEST_F(ModelTest, APoseHeldStillIsNotWrittenAgain) {
  engine::Object& root = make("Parts");
  auto* animation = engine::ModelInstance::build(root, threePartModel());
  engine::Transform& arm = root.find("Arm")->transform();
  ASSERT_TRUE(animation);
  struct Case {
    const char* what;
    bool loop;
    float speed;
  };
  // A clip that does not loop, over; a looping one at a standstill (a parked car's wheels).
  for (const Case& c : {Case{"ended", false, 1.0f}, Case{"stopped", true, 0.0f}}) {
    ASSERT_TRUE(animation->play("step", true, 0.0f));
    shownSeconds(0.3);
    ASSERT_TRUE(animation->play("wave", c.loop, 0.0f));
    shownSeconds(0.4);
    animation->speed = c.speed;
    shownSeconds(1.0);
    const glm::quat held = arm.localRotation();
    const std::uint64_t stamp = engine::Transform::now();
    shownFrames(10);
    EXPECT_FALSE(arm.changedSince(stamp)) << c.what;
    EXPECT_TRUE(sameBits(arm.localRotation(), held)) << c.what;
    animation->speed = 1.0f;
  }
  // Set going again, it moves.
  ASSERT_TRUE(animation->play("wave", true));
  shownFrames(5);
  const std::uint64_t stamp = engine::Transform::now();
  shownFrames(5);
  EXPECT_TRUE(arm.changedSince(stamp));
}

// Every part's local pose, bit for bit, in tree order.
void addPartPoses(const engine::Object& object, std::vector<float>& out) {
  const engine::Transform& t = object.transform();
  const glm::vec3 p = t.localPosition(), s = t.localScale();
  const glm::quat q = t.localRotation();
  for (float v : {p.x, p.y, p.z, q.w, q.x, q.y, q.z, s.x, s.y, s.z}) out.push_back(v);
  for (std::size_t i = 0; i < object.childCount(); ++i) addPartPoses(object.child(i), out);
}

std::vector<float> partPoses(const engine::Object& object) {
  std::vector<float> out;
  addPartPoses(object, out);
  return out;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST_F(ModelTest, AModelPosedOnlyWhenLookedAtShowsWhatPosingEveryFrameWouldHave) {
  engine::Object& eagerRoot = make("Eager");
  engine::Object& lazyRoot = make("Lazy");
  auto* eager = engine::ModelInstance::build(eagerRoot, "Robot");
  auto* lazy = engine::ModelInstance::build(lazyRoot, "Robot");
  ASSERT_TRUE(eager && lazy);
  eager->posedEveryFrame = true;
  struct Step {
    const char* what;
    const char* clip;  // played on both before the frames, if any
    bool loop;
    float fade;
    float speed;
    long frames;
    bool look;  // pose the lazy one and compare
  };
  // Clip changes in and out of fades, a fade cut short by the next clip, a clip that ends and holds, the
  // same clip told to loop, a standstill: each looked at after one frame or many.
  const Step steps[] = {
      {"first clip", nullptr, true, 0.0f, 1.0f, 9, true},
      {"walk, fading in", "walk", true, 0.15f, 1.0f, 3, true},
      {"walk, faded in unseen", nullptr, true, 0.0f, 1.0f, 20, true},
      {"run, unseen through the fade", "run", true, 0.3f, 1.0f, 40, true},
      {"jump, held once over", "jump", false, 0.5f, 1.0f, 12, false},
      {"hurt cuts the jump's fade", "hurt", false, 0.05f, 1.0f, 2, true},
      {"hurt, told to loop", "hurt", true, 0.05f, 1.0f, 30, true},
      {"sprint, no fade", "sprint", true, 0.0f, 1.0f, 1, true},
      {"sprint at a standstill", nullptr, true, 0.0f, 0.0f, 15, true},
      {"aim at double speed, faded in unseen", "aim", true, 0.1f, 2.0f, 10, false},
      {"attack, fading out of aim", "attack", false, 0.2f, 1.0f, 3, true},
      {"idle, fading", "idle", true, 0.4f, 1.0f, 5, false},
      {"walk before the fade is over", "walk", true, 0.2f, 1.0f, 1, true},
      {"death, played out", "death", false, 0.15f, 1.0f, 90, true},
  };
  for (const Step& step : steps) {
    for (engine::ModelAnimation* animation : {eager, lazy}) {
      if (step.clip) {
        ASSERT_TRUE(animation->play(step.clip, step.loop, step.fade)) << step.what;
      }
      animation->speed = step.speed;
    }
    frames(step.frames);
    if (!step.look) continue;
    engine::ModelPoses::poseAllNow();
    EXPECT_TRUE(sameBits(partPoses(eagerRoot.child(0)), partPoses(lazyRoot.child(0)))) << step.what;
  }

  // Until it is looked at, a walking model's parts are not written at all.
  ASSERT_TRUE(eager->play("walk") && lazy->play("walk"));
  frames(10);
  engine::ModelPoses::poseAllNow();
  const std::vector<float> before = partPoses(lazyRoot.child(0));
  const std::uint64_t stamp = engine::Transform::now();
  frames(10);
  EXPECT_TRUE(sameBits(partPoses(lazyRoot.child(0)), before));
  EXPECT_FALSE(lazyRoot.find("Root/Hips/ThighL")->transform().changedSince(stamp));
  EXPECT_TRUE(eagerRoot.find("Root/Hips/ThighL")->transform().changedSince(stamp));
  engine::ModelPoses::poseAllNow();
  EXPECT_TRUE(sameBits(partPoses(eagerRoot.child(0)), partPoses(lazyRoot.child(0))));
}

TEST_F(ModelTest, ACopyOfAModelThatIsBehindIsPosedLikeItsOriginal) {
  engine::Object& root = make("Robot");
  auto* animation = engine::ModelInstance::build(root, "Robot");
  ASSERT_TRUE(animation && animation->play("run"));
  frames(12);
  const std::vector<float> unposed = partPoses(root.child(0));
  engine::Object& copy = engine::Templates::instantiate(root);
  engine::ModelPoses::poseAllNow();
  const std::vector<float> posed = partPoses(root.child(0));
  EXPECT_FALSE(sameBits(unposed, posed)) << "copied while behind its clips";
  EXPECT_TRUE(sameBits(partPoses(copy.child(0)), posed));
  frames(7);
  engine::ModelPoses::poseAllNow();
  EXPECT_TRUE(sameBits(partPoses(copy.child(0)), partPoses(root.child(0))));
}

TEST_F(ModelTest, ModelsDestroyedWhileBehindLeaveThePoseListAndTheOthersArePosed) {
  engine::Object& kept = make("Kept");
  engine::Object& gone = make("Gone");
  auto* clips = engine::ModelInstance::build(kept, "Robot");
  ASSERT_TRUE(engine::ModelInstance::build(gone, "Robot") && clips && clips->play("walk"));
  frames(6);
  auto& poses = engine.system<engine::ModelPoses>();
  EXPECT_EQ(poses.size(), 2u);
  engine::Object::destroy(&gone);
  frames(6);
  const std::vector<float> unposed = partPoses(kept.child(0));
  poses.poseAll();
  EXPECT_EQ(poses.size(), 1u);
  EXPECT_FALSE(sameBits(unposed, partPoses(kept.child(0))));
}

// Rotation tracks work out their key pairs' angles once; what they sample must not move by a bit, since
// every node's pose goes into the replay's state hash.
TEST(ModelTrackTest, PreparedRotationsSampleExactlyAsSlerpDoes) {
  auto key = [](glm::vec3 axis, float degrees) {
    glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    return glm::vec4(q.x, q.y, q.z, q.w);
  };
  engine::ModelTrack track;
  track.property = engine::ModelTrack::Property::Rotation;
  // A wide turn, a hair's turn (blended linearly), one the other way round the sphere (negated), and
  // keys that repeat.
  track.times = {0.0f, 0.4f, 0.5f, 0.9f, 1.3f, 1.6f};
  track.values = {key({0, 1, 0}, 0.0f),    key({0, 1, 0}, 170.0f), key({0, 1, 0}, 170.001f),
                  key({1, 0, 0}, -200.0f), key({1, 2, 3}, 75.0f),  key({1, 2, 3}, 75.0f)};
  engine::ModelTrack plain = track;
  track.prepare();
  // Played forward, the key found last time is where the search starts; so it is for a clip that
  // loops back, or a hint left from another clip's track.
  std::uint32_t forward = 0;
  for (float t = -0.1f; t <= 1.7f; t += 0.0137f) {
    const glm::vec4 expected = plain.sample(t), got = track.sample(t), hinted = track.sample(t, forward);
    EXPECT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << "at " << t;
    EXPECT_EQ(std::memcmp(&expected, &hinted, sizeof got), 0) << "at " << t << " searching on";
  }
  for (std::uint32_t stale : {0u, 2u, 4u, 5u, 99u})
    for (float t : {0.0f, 0.4f, 0.45f, 0.5f, 1.3f, 1.45f, 1.6f}) {
      std::uint32_t key = stale;
      const glm::vec4 expected = plain.sample(t), got = track.sample(t, key);
      EXPECT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << "at " << t << " from key " << stale;
    }
  // A track changed after prepare() and prepared again follows its new keys.
  track.values[1] = key({0, 0, 1}, 90.0f);
  plain.values[1] = track.values[1];
  track.prepare();
  const glm::vec4 expected = plain.sample(0.2f), got = track.sample(0.2f);
  EXPECT_EQ(std::memcmp(&expected, &got, sizeof got), 0);
}

}  // namespace
