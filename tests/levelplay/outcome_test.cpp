/*
 * Plays levels to a win or a loss and checks what follows: when the HUD goes off, when which panel
 * event is raised, and what the coins come to. Tests start a level with playLevel, bring it to its
 * outcome with kill or OnPlayerDead, and let game time run past the 3.5 second delay before the
 * panel. The outcome flags, levelScore and countLevelFail are static in GameManager and the
 * balance is kept in the "Score" preference, so they can outlast a level.
 */
#include "engine/core/Time.h"
#include "game/ads/AdsSequence.h"
#include "tests/levelplay/LevelFixture.h"

namespace {

using mechshift::GameManager;
using mechshift::UIManager;

class OutcomeTest : public mechshift::testing::LevelTest {
 protected:
  // The game time at which the HUD canvas went off, sampled frame by frame.
  double runUntilHudHidden(double limit) {
    // The limit is game time counted from the call. When it runs out the current time comes back,
    // and the caller's time check fails.
    double until = engine::Time::time() + limit;
    while (gm->CanvasHUD->enabled() && engine::Time::time() < until) frames(1);
    return engine::Time::time();
  }
  double runUntilRaised(const std::string& name, double limit) {
    double until = engine::Time::time() + limit;
    while (raisedCount(name) == 0 && engine::Time::time() < until) frames(1);
    return raisedAt(name);
  }
};

TEST_F(OutcomeTest, OnlyTheLastRequiredKillStartsTheLevelUp) {
  playLevel(1);
  kill(2);
  EXPECT_FALSE(GameManager::levelUpInProgress);
  EXPECT_EQ(gm->txtRoboTargets->text(), "2 / 3");
  kill(1);
  EXPECT_TRUE(GameManager::levelUpInProgress);
  EXPECT_TRUE(gm->timeStop);
  EXPECT_EQ(gm->txtRoboTargets->text(), "3 / 3");
  // More kills than required show and pay, but start no second level-up.
  kill(1);
  EXPECT_EQ(gm->txtRoboTargets->text(), "4 / 3");
  gameSeconds(5.0);
  EXPECT_EQ(raisedCount("EventLevelUp"), 1);
  // Four kills. One credit is expected to be 100 a kill less 4 for two to five kills, and 0 for
  // none.
  EXPECT_EQ(GameManager::levelScore, 396);
}

TEST_F(OutcomeTest, WinAndLossTimelines) {
  playLevel(1);
  kill(3);
  double killedAt = engine::Time::time();
  double hudGone = runUntilHudHidden(10.0);
  // Sampling once a frame can notice the change a frame late, hence the tolerance of 1/60 second.
  EXPECT_NEAR(hudGone - killedAt, 2.5, 1.0 / 60.0 + 1e-6);
  EXPECT_FALSE(ui->MainPnl->activeSelf());
  double panel = runUntilRaised("EventLevelUp", 10.0);
  EXPECT_NEAR(panel - killedAt, 3.5, 1.0 / 60.0 + 1e-6);
  EXPECT_FALSE(gm->NPC_Cars->activeSelf());

  playLevel(1);
  raised.clear();
  // The test wires the first form's death to the manager itself, so the loss arrives through the
  // health controller's event.
  gm->Players[0].player->getComponent<mechshift::HealthController>()->OnDead.addCall(gm->object(), "OnPlayerDead");
  gm->Players[0].player->getComponent<mechshift::HealthController>()->OnDead.raise();
  EXPECT_TRUE(GameManager::levelFailInProgress);
  double diedAt = engine::Time::time();
  hudGone = runUntilHudHidden(10.0);
  EXPECT_NEAR(hudGone - diedAt, 2.0, 1.0 / 60.0 + 1e-6);
  panel = runUntilRaised("EventGameOver", 10.0);
  EXPECT_NEAR(panel - diedAt, 3.5, 1.0 / 60.0 + 1e-6);
}

TEST_F(OutcomeTest, CoinsOfTheLevel) {
  struct Case {
    const char* name;
    int kills;
    bool win;
    int expectScore;
  };
  // The winning row has to stay last: its 496 coins are what the reward after the loop multiplies.
  const Case cases[] = {
      {"death after two kills", 2, false, 196},
      {"death without kills", 0, false, 0},
      {"win with five kills", 5, true, 496},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Prefs::setInt("Score", 1000);
    playLevel(1, [&](GameManager& m, engine::Scene&) { m.levels[0].RoboTargets = 5; });
    kill(c.kills);
    if (!c.win) gm->OnPlayerDead();
    gameSeconds(4.0);
    EXPECT_EQ(GameManager::levelScore, c.expectScore);
    EXPECT_EQ(engine::Prefs::getInt("Score", 0), 1000 + c.expectScore);
    EXPECT_EQ(gm->txtFailCash->text(), std::to_string(c.expectScore));
    EXPECT_EQ(gm->txtSuccessTotalCash->text(), std::to_string(c.expectScore));
  }
  // The multiplied reward: the panel shows four times, the balance gets it on top of the first credit.
  ui->Coin2XWatchVideo();
  mechshift::AdsSequence::onRewardedVideoAdCompletedEvent.raise();
  EXPECT_EQ(GameManager::levelScore, 1984);
  EXPECT_EQ(gm->txtSuccessTotalCash->text(), "1984");
  // 496 from the win plus the multiplied 1984 makes 2480, so the balance ends at 3480.
  EXPECT_EQ(engine::Prefs::getInt("Score", 0), 1000 + 2480);
  EXPECT_FALSE(ui->btn2xCoins->activeSelf());
  EXPECT_TRUE(log.contains("onCoins2X"));
}

TEST_F(OutcomeTest, WreckBonusesAreKeptAndAHugeBalanceDoesNotWrap) {
  // Only 147 below the largest 32-bit int, so crediting 346 has to stop at 2147483647.
  engine::Prefs::setInt("Score", 2147483500);
  playLevel(1);
  // Set after playLevel, since a new level starts its score at zero. The three kills then add 296,
  // which makes 346.
  GameManager::levelScore = 50;  // wrecks destroyed during play
  kill(3);
  gameSeconds(4.0);
  EXPECT_EQ(GameManager::levelScore, 346);
  EXPECT_EQ(engine::Prefs::getInt("Score", 0), 2147483647);
}

TEST_F(OutcomeTest, EvenLevelIndexesRaiseLevelUpAndOddOnesTheRatingPrompt) {
  for (int number = 1; number <= 4; ++number) {
    SCOPED_TRACE(number);
    raised.clear();
    playLevel(number);
    kill(3);
    gameSeconds(4.0);
    // Level numbers start at 1 and indexes at 0: levels 1 and 3 raise EventLevelUp, and level 4
    // ends the loop with the rating prompt open.
    bool even = (number - 1) % 2 == 0;
    EXPECT_EQ(raisedCount("EventLevelUp"), even ? 1 : 0);
    EXPECT_EQ(raisedCount("EventLevelUpRate"), even ? 0 : 1);
  }
  // Closing the rating prompt during the level-up brings the level-complete panel.
  ui->CloseNativeRate();
  EXPECT_EQ(raisedCount("EventLevelUp"), 1);
}

TEST_F(OutcomeTest, SkipButtonFromTheSecondFailureUntilASkip) {
  auto fail = [&] {
    playLevel(2);
    gm->OnPlayerDead();
    gameSeconds(4.0);
    EXPECT_EQ(raisedCount("EventGameOver"), 1);
    raised.clear();
    return ui->btnSkipLevel->activeSelf();
  };
  EXPECT_FALSE(fail());
  EXPECT_EQ(GameManager::countLevelFail, 1);
  EXPECT_TRUE(fail());
  // A win in between does not reset the count.
  playLevel(1);
  kill(3);
  gameSeconds(4.0);
  EXPECT_TRUE(fail());

  ui->SkipLevel();
  mechshift::AdsSequence::onRewardedVideoAdCompletedEvent.raise();
  EXPECT_EQ(GameManager::countLevelFail, 0);
  EXPECT_TRUE(log.contains("onLevelSkip"));
  frames(1);
  // The skip replays the same level: the stored level number is unchanged.
  EXPECT_EQ(engine::Prefs::getInt("CurrentLevel", 0), 2);
  EXPECT_FALSE(fail());
}

TEST_F(OutcomeTest, AKillDuringTheFailureDelayStillStartsTheLevelUp) {
  engine::Prefs::setInt("Score", 0);
  playLevel(1);
  kill(2);
  gm->OnPlayerDead();
  // One second in, the failure sequence is still waiting. Its coins are worked out later, so the
  // third kill is part of its 296.
  gameSeconds(1.0);
  kill(1);
  EXPECT_TRUE(GameManager::levelFailInProgress);
  EXPECT_TRUE(GameManager::levelUpInProgress);
  gameSeconds(5.0);
  EXPECT_EQ(raisedCount("EventGameOver"), 1);
  EXPECT_EQ(raisedCount("EventLevelUp"), 1);
  // Each sequence credits its coins: 296 at the failure, and the level-up adds 296 again.
  EXPECT_EQ(GameManager::levelScore, 592);
  // The balance takes the whole levelScore at each credit, 296 and then 592, which makes 888.
  EXPECT_EQ(engine::Prefs::getInt("Score", 0), 296 + 592);
}

TEST_F(OutcomeTest, ALevelWithNothingToKillIsWonAtTheFirstDeath) {
  playLevel(1, [](GameManager& m, engine::Scene&) { m.levels[0].RoboTargets = 0; });
  EXPECT_EQ(gm->txtRoboTargets->text(), "0 / 0");
  EXPECT_FALSE(GameManager::levelUpInProgress);
  // The win check runs when a death is reported, not at level start, so a level with nothing left
  // to kill waits for this call.
  gm->OnEnemyDead();  // a non-player vehicle counts nothing but still reports
  EXPECT_TRUE(GameManager::levelUpInProgress);
}

TEST_F(OutcomeTest, LeavingTheSceneStopsTheWaitingSequences) {
  playLevel(1);
  kill(3);
  gameSeconds(1.0);
  // The win sequence is 1 second into its 3.5 when the scene changes; the next 5 seconds would be
  // enough to raise the event.
  engine.scenes().createScene("Elsewhere");
  gameSeconds(5.0);
  EXPECT_EQ(raisedCount("EventLevelUp"), 0);
}

TEST_F(OutcomeTest, PauseDuringTheDelayStretchesIt) {
  playLevel(1);
  kill(3);
  ui->Pause();
  // Game time nearly stands still during the pause, so five seconds of frames hardly touch the 3.5
  // second delay.
  seconds(5.0);
  EXPECT_EQ(raisedCount("EventLevelUp"), 0);
  ui->Resume();
  gameSeconds(3.6);
  EXPECT_EQ(raisedCount("EventLevelUp"), 1);
}

}  // namespace
