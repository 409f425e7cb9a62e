/*
 * Runs a whole HeadlessRunner in process, from parsed options to exit code, against a temporary
 * directory. The constructor refuses bad settings, a test then registers its scene at index 0, and
 * run() builds that scene and steps frames up to the limit. The probe scene copies what it sees
 * into the fixture, so the test can compare it after the run. Reachability and language are set
 * outside the runner's lifetime, so the fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/cli/CommandLine.h"
#include "app/headless/HeadlessRunner.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/ReportRegistry.h"
#include "engine/ui/Localization.h"
#include "tests/support/TempDir.h"

namespace mechshift::app {
namespace {

using testing::TempDir;

// What the first scene sees while it is built.
struct FirstSceneView {
  bool built = false;
  // The starting values differ from what the test expects, so a field that was never filled in
  // cannot pass.
  int score = -1;
  std::string name;
  float volume = 0.0f;
  int draw = -1;
  bool reachable = true;
  std::string language;
  long frameAtBuild = -1;
};

class HeadlessRunnerTest : public ::testing::Test {
 protected:
  ~HeadlessRunnerTest() override {
    engine::Reachability::setOverride(std::nullopt);
    engine::Localization::setLanguage(engine::Localization::kFallbackLanguage);
  }

  Options options(std::vector<std::string> args) {
    // First, so a case can name another data directory.
    args.insert(args.begin(), {"--data-dir", (dir / "data").string()});
    return CommandLine::parse(args);
  }

  // Puts a probe scene at build index 0, where the runner starts.
  void probeFirstScene(HeadlessRunner& runner) {
    runner.engine().scenes().registerScene("Probe", 0, [this](engine::Scene&) {
      view.built = true;
      view.score = engine::Prefs::getInt("Score");
      view.volume = engine::Prefs::getFloat("Volume");
      view.name = engine::Prefs::getString("Name");
      view.draw = engine::Random::range(0, 1000000);
      view.reachable = engine::Reachability::isReachable();
      view.language = engine::Localization::language();
      view.frameAtBuild = engine::Time::frameCount();
    });
  }

  TempDir dir;
  FirstSceneView view;
  engine::LogCapture log;
};

TEST_F(HeadlessRunnerTest, SettingsAreInPlaceBeforeTheFirstSceneIsBuilt) {
  HeadlessRunner runner(options({"--headless", "--frames", "3", "--seed", "99", "--offline", "--lang", "de", "--pref",
                                 "Score=42", "--pref", "Volume=0.25", "--pref", "Name=Ann"}));
  probeFirstScene(runner);
  EXPECT_EQ(runner.run(), 0);
  ASSERT_TRUE(view.built);
  EXPECT_EQ(view.score, 42);
  EXPECT_FLOAT_EQ(view.volume, 0.25f);
  EXPECT_EQ(view.name, "Ann");
  EXPECT_FALSE(view.reachable);
  EXPECT_EQ(view.language, "de");
  // 0 means the scene was built before any frame was stepped.
  EXPECT_EQ(view.frameAtBuild, 0);
  EXPECT_EQ(runner.engine().clock().frameCount, 3);

  // Repeats the seed and takes the first number, which matches only if nothing drew from the
  // generator between seeding and building the scene.
  engine::Random::seed(99);
  EXPECT_EQ(view.draw, engine::Random::range(0, 1000000));
}

TEST_F(HeadlessRunnerTest, FrameLimitFollowsFramesSecondsOrTheReplay) {
  // long.txt needs 11 + 1.5 = 12.5 s, or 750 frames. short.txt is over after about 1 s, well
  // inside the 600-frame default. ended.txt stops at 2 s, frame 120, although its last step would
  // run to 31 s.
  std::ofstream(dir / "long.txt") << "11 hold Sprint 1.5\n";
  std::ofstream(dir / "short.txt") << "1 press Jump\n";
  std::ofstream(dir / "ended.txt") << "1 press Jump\n2 end\n30 hold Sprint 1\n";
  struct Case {
    std::vector<std::string> args;
    long frames;
  };
  // Part of a frame counts as a whole one: 0.51 s is 30.6 frames, so the limit is 31. With neither
  // --frames nor --seconds the limit is 600, or more when a replay needs it. An end step wins only
  // when it comes first: 120 beats the 3600 frames of 60 s, but loses to 50.
  const Case cases[] = {
      {{"--frames", "7"}, 7},
      {{"--frames", "0"}, 0},
      {{"--seconds", "0.5"}, 30},
      {{"--seconds", "0.51"}, 31},
      {{}, 600},
      {{"--replay", (dir / "short.txt").string()}, 600},
      // The hold ends in frame 750; one more second lets the game react.
      {{"--replay", (dir / "long.txt").string()}, 810},
      {{"--replay", (dir / "long.txt").string(), "--frames", "5"}, 5},
      // An end step ends the run there, before any limit or later step.
      {{"--replay", (dir / "ended.txt").string()}, 120},
      {{"--replay", (dir / "ended.txt").string(), "--seconds", "60"}, 120},
      {{"--replay", (dir / "ended.txt").string(), "--frames", "50"}, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(HeadlessRunner(options(c.args)).frameLimit(), c.frames);
  }
}

TEST_F(HeadlessRunnerTest, AQuitRequestEndsTheRunAfterThatFrame) {
  HeadlessRunner runner(options({"--headless", "--frames", "100", "--report", (dir / "r.json").string()}));
  runner.engine().scenes().registerScene("Probe", 0, [](engine::Scene& scene) {
    struct QuitAtFive : engine::Component {
      void update() override {
        // The frame that asks to quit is still finished and counted, so the report says 5, far
        // short of the limit of 100.
        if (engine::Time::frameCount() == 5) engine::Engine::current().quit();
      }
    };
    scene.createObject("quitter").addComponent<QuitAtFive>();
  });
  EXPECT_EQ(runner.run(), 0);
  std::ifstream in(dir / "r.json");
  auto report = nlohmann::json::parse(in);
  EXPECT_EQ(report["frame"], 5);
  EXPECT_EQ(report["activeScene"], "Probe");
}

TEST_F(HeadlessRunnerTest, StartUpProblemsAreFoundBeforeAnythingIsWritten) {
  // A regular file, so that a path below it cannot be created.
  std::ofstream(dir / "file") << "x";
  // The refusal has to come from the constructor, and the data directory must still be absent
  // afterwards.
  auto refuses = [&](std::vector<std::string> args, const std::string& mentions) {
    SCOPED_TRACE(mentions);
    try {
      HeadlessRunner runner(options(args));
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(mentions), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "data"));
  };
  refuses({"--scene", "NoSuchScene"}, "unknown scene 'NoSuchScene'");
  refuses({"--replay", (dir / "none.txt").string()}, "cannot read replay file");
  refuses({"--report", (dir / "no" / "r.json").string()}, "report");
  refuses({"--log", (dir / "file" / "log.txt").string()}, "log file");
  refuses({"--report", dir.path().string()}, "is a directory");
  refuses({"--record", (dir / "no" / "rec.replay").string()}, "recorded replay");
  // The fixture's own --data-dir stands earlier in the list, so this one replaces it; its parent
  // is a regular file.
  refuses({"--data-dir", (dir / "file" / "sub").string()}, "data directory");
}

}  // namespace
}  // namespace mechshift::app
