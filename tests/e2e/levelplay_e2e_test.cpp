// The level scene in the real binary: a first run opens the tutorial, a later run types the level's
// instruction and starts play when the replay confirms it.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using mechshift::testing::GameRun;
using mechshift::testing::readFile;
using mechshift::testing::runBinary;
using mechshift::testing::TempDir;

// Runs the level scene headless and compares the report's level section with the shipped
// levels.json and translations.json, so the expected values follow the content when it is edited.
// A test may first write a replay, then calls playLevel, which runs the game, checks the exit code
// and scene and hands back the section. The report and log stay under tmp for a closer look
// afterwards. Reading a missing or malformed file here throws, which GoogleTest reports as a
// failure of the test.
nlohmann::json readJson(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

class LevelPlayE2e : public ::testing::Test {
 protected:
  fs::path data() const { return tmp / "data"; }
  fs::path report() const { return tmp / "report.json"; }
  fs::path logFile() const { return tmp / "log.txt"; }

  // A headless run of the level scene; returns its report's level section.
  nlohmann::json playLevel(double seconds, std::vector<std::string> extra = {}) {
    // These options are common to the runs; a test's own are appended behind them. The duration is
    // passed as text, 2.0 becoming "2.000000".
    std::vector<std::string> args{"--headless",      "--data-dir", data().string(),         "--scene",
                                  "MainScene",       "--seconds",  std::to_string(seconds), "--report",
                                  report().string(), "--log",      logFile().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    GameRun run = runBinary(MECHSHIFT_BIN, args, scratch.path());
    // EXPECT rather than ASSERT, because GoogleTest's fatal assertions return without a value and
    // cannot be used in a function that returns one.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    nlohmann::json full = readJson(report());
    EXPECT_EQ(full["activeScene"], "MainScene");
    return full["level"];
  }

  static nlohmann::json firstLevel() {
    // Element 0 of the table is the level the report calls levelNo 0.
    return readJson(fs::path(MECHSHIFT_SOURCE_DIR) / "content" / "levels.json")["levels"][0];
  }
  static std::string counter(const nlohmann::json& level, const char* category) {
    // The text of a counter before any kill: a target of 12 gives "0 / 12". The category must
    // exist in the level, since operator[] on a const json cannot add a missing key.
    return "0 / " + std::to_string(level["targets"][category].get<int>());
  }

  TempDir tmp;
  TempDir scratch;
};

TEST_F(LevelPlayE2e, FreshDataDirectoryOpensTheTutorialOverLevelOne) {
  // No Tutorial preference is passed and the data directory is new, which is what makes this a
  // first run.
  nlohmann::json level = playLevel(2.0);
  const nlohmann::json first = firstLevel();
  EXPECT_EQ(level["levelNo"], 0);
  EXPECT_EQ(level["C_Player"], first["playerNo"]);
  EXPECT_EQ(level["hud"]["txtRoboTargets"], counter(first, "robots"));
  EXPECT_EQ(level["hud"]["txtCarsTargets"], counter(first, "cars"));
  EXPECT_EQ(level["hud"]["txtTanksTargets"], counter(first, "tanks"));
  EXPECT_EQ(level["hud"]["txtJetsTargets"], counter(first, "jets"));
  EXPECT_EQ(level["RoboTargetsLeft"], first["targets"]["robots"]);
  EXPECT_EQ(level["panels"]["tutorialPanel"], true);
  EXPECT_EQ(level["panels"]["instructionPanel"], false);
  EXPECT_EQ(level["timeStop"], true);
  EXPECT_EQ(level["hud"]["txtIns"], "");
}

TEST_F(LevelPlayE2e, ConfirmingTheTypedInstructionStartsPlay) {
  const fs::path replay = tmp / "ok.replay";
  // The unnamed stream closes at the end of the statement, so the replay is fully on disk before
  // the game starts.
  std::ofstream(replay) << "# the instruction has been typed out by now\n2.5  click btnOk\n";
  // Tutorial=1 takes the run past the tutorial. The click at 2.5 s leaves 1.5 s of play before the
  // report is written.
  nlohmann::json level = playLevel(4.0, {"--pref", "Tutorial=1", "--replay", replay.string()});
  const std::string term = firstLevel()["instruction"];
  // The level holds only a key, and the displayed text is looked up under "en". A missing entry is
  // null, and converting it to a string throws.
  const std::string text = readJson(fs::path(MECHSHIFT_SOURCE_DIR) / "content" / "translations.json")["en"][term];
  EXPECT_EQ(level["timeStop"], false);
  EXPECT_EQ(level["hud"]["txtIns"], text);
  EXPECT_EQ(level["panels"]["tutorialPanel"], false);
  EXPECT_EQ(level["panels"]["instructionPanel"], false);
  EXPECT_NE(readFile(logFile()).find("onGameStart"), std::string::npos);
}

TEST_F(LevelPlayE2e, SkippingTheTutorialReloadsTheLevelThroughLoading) {
  const fs::path replay = tmp / "skip.replay";
  std::ofstream(replay) << "1.0  click btnSkipTutorial\n";
  // The loading screen fills its bar for about ten seconds before the level comes back.
  nlohmann::json level = playLevel(14.0, {"--replay", replay.string()});
  // playLevel returns only the level section, so the file is read again for the preferences.
  nlohmann::json full = readJson(report());
  EXPECT_EQ(full["prefs"]["Tutorial"], 1);
  EXPECT_EQ(level["panels"]["tutorialPanel"], false);
  EXPECT_EQ(level["panels"]["instructionPanel"], true);
  EXPECT_EQ(level["levelNo"], 0);
}

}  // namespace
