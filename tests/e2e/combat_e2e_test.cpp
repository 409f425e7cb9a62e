// The fight in the real binary: level one won through the player's own controls, with a form switch
// that hands over only at the end of its show.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"

namespace {

using mechshift::testing::GameRun;
using mechshift::testing::runBinary;
using mechshift::testing::TempDir;

const std::string kReplay = std::string(MECHSHIFT_SOURCE_DIR) + "/tests/e2e/replays/level1_fight.replay";

class CombatE2e : public ::testing::Test {
 protected:
  // The committed replay on a fresh data directory, cut after `seconds`; returns the whole report.
  nlohmann::json play(double seconds) {
    TempDir data;
    std::vector<std::string> args{"--headless", "--data-dir", data.path().string(), "--scene", "MainScene",
                                  "--pref", "Tutorial=1", "--seconds", std::to_string(seconds), "--replay", kReplay,
                                  "--report", (tmp.path() / "report.json").string()};
    GameRun run = runBinary(MECHSHIFT_BIN, args, tmp.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
    std::ifstream in(tmp.path() / "report.json");
    nlohmann::json report = nlohmann::json::parse(in);
    EXPECT_EQ(report["activeScene"], "MainScene");
    return report;
  }

  TempDir tmp;
};

TEST_F(CombatE2e, LevelOneIsWonByThePlayersOwnControlsAndPaysItsCoins) {
  // Just after the last kill: the level-up has begun, the panel and the coins are still to come.
  nlohmann::json early = play(16.0);
  EXPECT_LE(early["level"]["RoboTargetsLeft"].get<int>(), 0);
  EXPECT_TRUE(early["level"]["levelUpInProgress"]);
  EXPECT_FALSE(early["level"]["levelFailInProgress"]);
  EXPECT_FALSE(early["level"]["panels"]["levelCompletePanel"]);
  EXPECT_EQ(early["prefs"].value("Score", 0), 0);

  nlohmann::json done = play(25.0);
  const nlohmann::json& level = done["level"];
  // Level one wants three robots and places four; this replay's blast takes exactly three of them. A
  // blast that catches the fourth as well still wins (and pays it): the counter then reads -1.
  const int left = level["RoboTargetsLeft"].get<int>();
  ASSERT_LE(left, 0);
  const int killed = 3 - left;
  EXPECT_EQ(level["hud"]["txtRoboTargets"], std::to_string(killed) + " / 3");
  EXPECT_TRUE(level["levelUpInProgress"]);
  EXPECT_FALSE(level["levelFailInProgress"]);
  EXPECT_TRUE(level["panels"]["levelCompletePanel"]);
  // kills x 100 - 4 coins into a fresh balance.
  EXPECT_EQ(done["prefs"]["Score"], killed * 100 - 4);
  EXPECT_EQ(level["hud"]["txtSuccessTotalCash"], std::to_string(killed * 100 - 4));
}

TEST_F(CombatE2e, AFormSwitchHandsOverOnlyAtTheEndOfItsShow) {
  // The jet is asked for at 0.8 s; the show takes 0.8 s to its switch event and 4.5 s after it.
  struct Cut {
    double seconds;
    int form;
  };
  for (const Cut& cut : {Cut{6.0, 0}, Cut{6.2, 1}, Cut{11.7, 1}, Cut{11.9, 0}})
    EXPECT_EQ(play(cut.seconds)["level"]["C_Player"], cut.form) << cut.seconds;
}

}  // namespace
