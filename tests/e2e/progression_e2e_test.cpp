// Level selection in the real binary: a replayed click on a level button, the loading screen, the level,
// and the progress file read back with mechshift-save.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using mechshift::testing::TempDir;

using mechshift::testing::readFile;
using mechshift::testing::runBinary;

class ProgressionE2E : public ::testing::Test {
 protected:
  ProgressionE2E() { std::ofstream(tmp / "replay.txt") << "# pick level 3\n1.0  click 3\n"; }

  // A fresh installation started on level selection, clicking level 3 after a second.
  nlohmann::json playFor(const std::string& seconds) {
    const auto data = tmp / ("data-" + seconds);
    const auto report = tmp / ("report-" + seconds + ".json");
    const auto run = runBinary(MECHSHIFT_BIN,
                                {"--headless", "--data-dir", data.string(), "--scene", "LevelSelection", "--replay",
                                 (tmp / "replay.txt").string(), "--seconds", seconds, "--report", report.string()},
                                scratch.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return nlohmann::json::parse(readFile(report), nullptr, false);
  }

  TempDir tmp;
  TempDir scratch;
};

TEST_F(ProgressionE2E, ClickingLevelThreeStoresItAndOpensTheLoadingScreen) {
  const auto report = playFor("2");
  ASSERT_TRUE(report.is_object());
  EXPECT_EQ(report["activeScene"], "Loading");
  EXPECT_EQ(report["prefs"]["CurrentLevel"], 3);
  EXPECT_EQ(report["prefs"]["Complete"], 3);
}

TEST_F(ProgressionE2E, TheLevelFollowsTheFullBarAndEveryLevelIsOpen) {
  const auto report = playFor("11.5");
  ASSERT_TRUE(report.is_object());
  EXPECT_EQ(report["activeScene"], "MainScene");
  EXPECT_EQ(report["prefs"]["CurrentLevel"], 3);

  const auto shown = runBinary(MECHSHIFT_SAVE_BIN, {"show", (tmp / "data-11.5" / "LevelData.dat").string()},
                                scratch.path());
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  const auto progress = nlohmann::json::parse(shown.out);
  EXPECT_EQ(progress["class"], "LevelData");
  EXPECT_EQ(progress["IsGameStartedFirstTime"], false);
  EXPECT_EQ(progress["highScore"], 0);

  // As many levels as the game's level table holds, every one open and without stars.
  const auto table = nlohmann::json::parse(readFile(fs::path(MECHSHIFT_SOURCE_DIR) / "content" / "levels.json"));
  const auto levels = table.is_array() ? table.size() : table.at("levels").size();
  ASSERT_GE(levels, 3u);
  EXPECT_EQ(progress["Levels"], nlohmann::json(std::vector<bool>(levels, true)));
  EXPECT_EQ(progress["Stars"], nlohmann::json(std::vector<int>(levels, 0)));
}

TEST_F(ProgressionE2E, TheLoadingScreenStaysUpForItsWholeBar) {
  // The click lands just after 1 s; the bar needs 9.9 s more.
  EXPECT_EQ(playFor("10.5")["activeScene"], "Loading");
}

TEST_F(ProgressionE2E, SaveToolRefusesAFileThatIsNoSave) {
  std::ofstream(tmp / "junk.dat") << "not a save";
  const auto shown = runBinary(MECHSHIFT_SAVE_BIN, {"show", (tmp / "junk.dat").string()}, scratch.path());
  EXPECT_EQ(shown.exitCode, 1);
  EXPECT_TRUE(shown.out.empty());
  EXPECT_NE(shown.err.find("junk.dat"), std::string::npos) << shown.err;
}

}  // namespace
