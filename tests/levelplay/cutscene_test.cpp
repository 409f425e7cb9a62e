/*
 * Checks when a CutSceneManager reports its start and its end. The fixture sets the options right
 * after adding the component, and a first frame lets it start. The end then comes from a timer,
 * from a switch-off or from the Complete operation. Ends are stored as real-time stamps, so the
 * length of the list also shows whether one was reported twice.
 */
#include "engine/core/Time.h"
#include "game/levelplay/CutSceneManager.h"
#include "tests/support/EngineFixture.h"

namespace {

using mechshift::CutSceneManager;

class CutSceneTest : public mechshift::testing::EngineTest {
 protected:
  CutSceneManager& makeCutScene(bool timeBased, float time, bool completeOnDisable) {
    engine::Object& object = make("CutScene");
    auto& manager = object.addComponent<CutSceneManager>();
    manager.timeBased = timeBased;
    manager.time = time;
    manager.completeOnDisable = completeOnDisable;
    manager.OnStart.addListener([this] { ++started; });
    manager.OnComplete.addListener([this] { completedAt.push_back(engine::Time::unscaledTime()); });
    return manager;
  }
  int started = 0;
  std::vector<double> completedAt;
};

TEST_F(CutSceneTest, TimerCountsRealTimeEvenWhenTheGameIsStopped) {
  engine::Time::setTimeScale(0.0f);
  makeCutScene(true, 3.0f, false);
  frames(1);
  EXPECT_EQ(started, 1);
  double startedAt = engine::Time::unscaledTime();
  seconds(2.9);
  EXPECT_TRUE(completedAt.empty());
  seconds(0.2);
  ASSERT_EQ(completedAt.size(), 1u);
  // The end is noticed on a frame, so it may be off by up to two frames of 1/60 s.
  EXPECT_NEAR(completedAt[0] - startedAt, 3.0, 1.0 / 30.0);
  seconds(5.0);
  EXPECT_EQ(completedAt.size(), 1u);  // one timer, one end
}

TEST_F(CutSceneTest, EarlySwitchOffEndsAtOnceAndStopsTheTimer) {
  CutSceneManager& manager = makeCutScene(true, 3.0f, true);
  frames(1);
  seconds(1.0);
  EXPECT_TRUE(completedAt.empty());
  manager.object().setActive(false);
  EXPECT_EQ(completedAt.size(), 1u);
  // Four seconds have now passed in all, beyond the timer's three, so a timer left running would
  // have added a second end.
  seconds(3.0);
  EXPECT_EQ(completedAt.size(), 1u);
  EXPECT_EQ(engine.sequences().runningCount(), 0u);
}

TEST_F(CutSceneTest, TimerWithCompleteOnDisableSwitchesTheObjectOff) {
  CutSceneManager& manager = makeCutScene(true, 1.0f, true);
  frames(1);
  seconds(1.1);
  EXPECT_FALSE(manager.object().activeSelf());
  EXPECT_EQ(completedAt.size(), 1u);
}

TEST_F(CutSceneTest, WithoutTimerOnlyASwitchOffEnds) {
  CutSceneManager& ends = makeCutScene(false, 0.0f, true);
  CutSceneManager& never = makeCutScene(false, 0.0f, false);
  frames(1);
  seconds(10.0);
  EXPECT_TRUE(completedAt.empty());
  never.object().setActive(false);
  EXPECT_TRUE(completedAt.empty());
  // This disables the component and leaves its object active; it counts as a switch-off just the
  // same.
  ends.setEnabled(false);
  EXPECT_EQ(completedAt.size(), 1u);
  EXPECT_EQ(started, 2);
}

TEST_F(CutSceneTest, CompleteOperationStartsTheTimerWithItsDelay) {
  CutSceneManager& manager = makeCutScene(false, 0.0f, false);
  frames(1);
  // The manager has no timer of its own here, so the 0.5 s come from the argument: no end at 0.4
  // s, one by 0.6 s.
  EXPECT_TRUE(manager.object().callOperation("Complete", 0.5f));
  seconds(0.4);
  EXPECT_TRUE(completedAt.empty());
  seconds(0.2);
  EXPECT_EQ(completedAt.size(), 1u);
}

}  // namespace
