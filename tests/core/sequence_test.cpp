/*
 * Checks how coroutines started on a component wait, resume and get stopped while the test steps
 * the engine by hand. A test starts a Waiter coroutine, advances simulated time with seconds() or
 * frames(), then reads the flags and counters the coroutine has left on the component. The time
 * scale is set first where it matters, because game waits follow it and real waits do not. The
 * later tests look at who may stop a sequence: its id, its component, or its object being switched
 * off.
 */
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Sequence.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

namespace {

using mechshift::testing::EngineTest;

class Waiter : public engine::Component {
 public:
  bool done = false;
  int steps = 0;
  engine::Sequence gameWait(double s) {
    co_await engine::WaitSeconds{s};
    done = true;
  }
  engine::Sequence realWait(double s) {
    co_await engine::WaitRealSeconds{s};
    done = true;
  }
  engine::Sequence inner() {
    co_await engine::WaitSeconds{0.5};
    ++steps;
  }
  // Awaiting another sequence runs it to its end first, so steps reads 1 after the first inner, 2
  // after the line below it and 3 after the second inner. The two half-second waits put done at
  // about one second.
  engine::Sequence outer() {
    co_await inner();
    ++steps;
    co_await inner();
    done = true;
  }
  // The vector is written through a pointer on later steps, so it must outlive the sequence.
  engine::Sequence physics(std::vector<long>* frames) {
    for (int i = 0; i < 3; ++i) {
      co_await engine::NextPhysicsStep{};
      frames->push_back(engine::Time::frameCount());
    }
  }
  // The flag is read through the pointer when the condition is tested, so a change made after the
  // start is seen, and the flag must stay alive while the sequence waits.
  engine::Sequence until(const bool* flag) {
    co_await engine::WaitUntil{[flag] { return *flag; }};
    done = true;
  }
};

struct ScaleCase {
  float scale;
  double runSeconds;
  bool gameWaitDone;
};

class TimeScaleTest : public EngineTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(TimeScaleTest, GameWaitsFollowTheScaleAndRealWaitsDoNot) {
  const ScaleCase& c = GetParam();
  engine::Time::setTimeScale(c.scale);
  Waiter& game = make("game").addComponent<Waiter>();
  Waiter& real = make("real").addComponent<Waiter>();
  game.startSequence(game.gameWait(1.0));
  real.startSequence(real.realWait(1.0));
  // At scale 0.00099, 60 real seconds are about 0.059 game seconds, far short of the one awaited,
  // while the real wait is long over.
  seconds(c.runSeconds);
  EXPECT_EQ(game.done, c.gameWaitDone);
  EXPECT_TRUE(real.done);
}

INSTANTIATE_TEST_SUITE_P(Scales, TimeScaleTest,
                         ::testing::Values(ScaleCase{1.0f, 1.05, true},
                                           // a thousandfold slower: one game second takes ~1010 s
                                           ScaleCase{0.00099f, 60.0, false}, ScaleCase{0.0f, 30.0, false}));

TEST_F(EngineTest, SlowedGameWaitEndsAfterAboutAThousandfoldTime) {
  engine::Time::setTimeScale(0.00099f);
  Waiter& w = make("w").addComponent<Waiter>();
  // 0.01 / 0.00099 is about 10.1 s: 9.9 s falls just short and 10.2 s is just past.
  w.startSequence(w.gameWait(0.01));
  seconds(9.9);
  EXPECT_FALSE(w.done);
  seconds(0.3);
  EXPECT_TRUE(w.done);
}

TEST_F(EngineTest, DeltaTimeIsCappedAndScaled) {
  engine::Time::setTimeScale(2.0f);
  // The cap of a third of a second applies before the scale, so a one second step at scale 2 gives
  // 2/3.
  engine.step(1.0f);
  EXPECT_FLOAT_EQ(engine::Time::unscaledDeltaTime(), 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 2.0f / 3.0f);
  engine::Time::setTimeScale(-1.0f);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

TEST_F(EngineTest, NestedSequencesRunInOrder) {
  Waiter& w = make("w").addComponent<Waiter>();
  w.startSequence(w.outer());
  // The first inner ended at 0.5 s, which counts two steps; the second is still waiting.
  seconds(0.6);
  EXPECT_EQ(w.steps, 2);
  EXPECT_FALSE(w.done);
  seconds(0.5);
  EXPECT_EQ(w.steps, 3);
  EXPECT_TRUE(w.done);
}

TEST_F(EngineTest, PhysicsStepWaitsFollowTheFixedStep) {
  Waiter& w = make("w").addComponent<Waiter>();
  std::vector<long> frameNumbers;
  w.startSequence(w.physics(&frameNumbers));
  frames(6);  // 0.1 s of 1/60 s frames holds five 0.02 s steps; frame 1 has none
  EXPECT_EQ(frameNumbers, (std::vector<long>{2, 3, 4}));
}

TEST_F(EngineTest, StoppingOneSequenceLeavesTheOthers) {
  Waiter& w = make("w").addComponent<Waiter>();
  bool flag = false;
  engine::SequenceId first = w.startSequence(w.until(&flag));
  Waiter& other = make("o").addComponent<Waiter>();
  other.startSequence(other.until(&flag));
  w.stopSequence(first);
  flag = true;
  frames(1);
  EXPECT_FALSE(w.done);
  EXPECT_TRUE(other.done);

  bool never = false;
  other.done = false;
  other.startSequence(other.until(&never));
  other.startSequence(other.gameWait(0.1));
  other.stopAllSequences();
  seconds(0.5);
  EXPECT_FALSE(other.done);
  EXPECT_EQ(engine.sequences().runningCount(), 0u);
}

TEST_F(EngineTest, SwitchingObjectsOffStopsTheirSequencesNestedOnesIncludedAndNoOthers) {
  std::vector<Waiter*> waiters;
  for (int i = 0; i < 4; ++i) {
    Waiter& w = make("w" + std::to_string(i)).addComponent<Waiter>();
    w.startSequence(w.gameWait(0.2));  // finishes before the switch-off
    w.startSequence(w.outer());
    waiters.push_back(&w);
  }
  seconds(0.3);  // every outer sequence now waits inside its first inner one
  // The short wait has already set done, so it is cleared to let it report on outer alone.
  for (Waiter* w : waiters) w->done = false;
  waiters[0]->object().setActive(false);
  waiters[2]->object().setActive(false);
  EXPECT_EQ(engine.sequences().runningCount(), 4u);  // the outer and inner of the two left on
  seconds(1.0);
  for (int i = 0; i < 4; ++i) {
    const bool on = i % 2 == 1;
    // The stopped ones were still inside their first inner wait, before any step was counted.
    EXPECT_EQ(waiters[i]->steps, on ? 3 : 0) << i;
    EXPECT_EQ(waiters[i]->done, on) << i;
  }
  // Switched back on, a component starts afresh.
  waiters[0]->object().setActive(true);
  waiters[0]->startSequence(waiters[0]->outer());
  seconds(1.1);
  EXPECT_EQ(waiters[0]->steps, 3);
  EXPECT_EQ(engine.sequences().runningCount(), 0u);
}

TEST_F(EngineTest, StartingASequenceOnAnInactiveObjectIsRefused) {
  engine::Object& o = make("o");
  Waiter& w = o.addComponent<Waiter>();
  o.setActive(false);
  // A refused start returns an id that tests false.
  EXPECT_FALSE(w.startSequence(w.gameWait(0.0)));
  ASSERT_FALSE(log.entries().empty());
  EXPECT_EQ(log.entries().back().level, engine::LogLevel::Warning);
  EXPECT_FALSE(w.done);
}

}  // namespace
