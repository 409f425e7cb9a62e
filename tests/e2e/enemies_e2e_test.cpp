// The enemies of level one in the real binary: a player who stands still is shot down.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using mechshift::testing::GameRun;
using mechshift::testing::runBinary;
using mechshift::testing::TempDir;
using mechshift::testing::writeFile;

class EnemiesE2e : public ::testing::Test {
 protected:
  // Level one, past its instruction, with the replay's steps; returns the report's level section.
  nlohmann::json standStill(double seconds, const std::string& replay) {
    writeFile(tmp.path() / "run.replay", replay);
    std::vector<std::string> args{"--headless",
                                  "--data-dir",
                                  (tmp.path() / "data").string(),
                                  "--scene",
                                  "MainScene",
                                  "--pref",
                                  "Tutorial=1",
                                  "--seconds",
                                  std::to_string(seconds),
                                  "--replay",
                                  (tmp.path() / "run.replay").string(),
                                  "--report",
                                  (tmp.path() / "report.json").string()};
    GameRun run = runBinary(MECHSHIFT_BIN, args, scratch.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
    std::ifstream in(tmp.path() / "report.json");
    nlohmann::json full = nlohmann::json::parse(in);
    EXPECT_EQ(full["activeScene"], "MainScene");
    return full["level"];
  }

  TempDir tmp;
  TempDir scratch;
};

TEST_F(EnemiesE2e, StandingStillInLevelOneTheRobotsKillThePlayerAndASecondDeathOffersTheSkip) {
  nlohmann::json once = standStill(25.0, "0.5 click btnOk\n");
  EXPECT_TRUE(once["levelFailInProgress"]);
  EXPECT_TRUE(once["panels"]["gameOverPanel"]);
  EXPECT_EQ(once["countLevelFail"], 1);
  EXPECT_FALSE(once["panels"]["btnSkipLevel"]);
  // Nothing was killed, so nothing is paid.
  EXPECT_EQ(once["hud"]["txtFailCash"], "0");

  // Retry from the game-over panel and stand still again: the second failure shows the skip button.
  nlohmann::json twice = standStill(55.0, "0.5 click btnOk\n25 click btnRetry\n26.5 click btnOk\n");
  EXPECT_TRUE(twice["panels"]["gameOverPanel"]);
  EXPECT_EQ(twice["countLevelFail"], 2);
  EXPECT_TRUE(twice["panels"]["btnSkipLevel"]);
}

}  // namespace
