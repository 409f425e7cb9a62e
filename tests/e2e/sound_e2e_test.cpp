// The scenes' sound players in the real binary, seen through the report's "sound" section.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using mechshift::testing::GameRun;
using mechshift::testing::readFile;
using mechshift::testing::TempDir;

// Each test gets two fresh temporary directories: tmp holds the game's data and its report,
// scratch is handed to runBinary.
class SoundE2e : public ::testing::Test {
 protected:
  // Writes to the same report.json on each call and keeps tmp / "data" between calls, so a later
  // run in one test starts from what the earlier one left there. A nonzero exit code only marks
  // the test as failed; the report is still parsed, and text that is not JSON throws there.
  nlohmann::json run(const std::string& seconds, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--headless", "--data-dir", (tmp / "data").string(),        "--seconds",
                                  seconds,      "--report",   (tmp / "report.json").string(), "--offline"};
    args.insert(args.end(), extra.begin(), extra.end());
    GameRun result = mechshift::testing::runBinary(MECHSHIFT_BIN, args, scratch.path());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return nlohmann::json::parse(readFile(tmp / "report.json"));
  }

  TempDir tmp;
  TempDir scratch;
};

TEST_F(SoundE2e, MainMenuMusicStartsASecondAfterTheMenu) {
  // The splash has no sound player; the menu comes 1.5 s in and starts its music a second later.
  auto report = run("1.0");
  EXPECT_EQ(report["activeScene"], "Start");
  EXPECT_FALSE(report.contains("sound"));

  report = run("2.0");
  EXPECT_EQ(report["activeScene"], "MainMenu");
  ASSERT_TRUE(report.contains("sound"));
  // At 2.0 s the menu has been up for about half a second, and its music is due at 1.5 + 1 = 2.5
  // s.
  EXPECT_TRUE(report["sound"]["music"].is_null());
  EXPECT_EQ(report["sound"]["effectsMixer"], "Master");

  report = run("4.0");
  EXPECT_EQ(report["activeScene"], "MainMenu");
  auto music = report["sound"]["music"];
  EXPECT_EQ(music["clip"], "MenuMusic");
  EXPECT_EQ(music["playing"], true);
  EXPECT_EQ(report["sound"]["played"]["MenuMusic"], 1) << "started once, looping since";
  EXPECT_EQ(music["loop"], true);
  // The sound player's own source and the music track.
  EXPECT_EQ(report["sound"]["audioSources"], 2);
}

TEST_F(SoundE2e, LevelSceneHasItsOwnMusicAndTheSameSeedGivesTheSameReport) {
  auto first = run("3.0", {"--scene", "MainScene", "--seed", "7"});
  EXPECT_EQ(first["activeScene"], "MainScene");
  EXPECT_EQ(first["sound"]["music"]["clip"], "Music");
  // Kept before the second run, which writes to the same path.
  std::string text = readFile(tmp / "report.json");
  // Without this the second run would start from the first one's data, and a difference could come
  // from there and not from the seed.
  fs::remove_all(tmp / "data");
  run("3.0", {"--scene", "MainScene", "--seed", "7"});
  EXPECT_EQ(readFile(tmp / "report.json"), text);
}

}  // namespace
