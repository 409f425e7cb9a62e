// The analytics reporter: the dependency check, the game-start event and the level events.
#include <cstdint>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/platform/DataDirectory.h"
#include "game/levelplay/Outcalls.h"
#include "tests/analytics/AnalyticsFixture.h"
#include "tests/support/TempDir.h"

namespace {

using mechshift::FbAnalytics;
using mechshift::sdk::AnalyticsParameter;
using mechshift::sdk::DependencyStatus;
using Value = AnalyticsParameter::Value;

class ReporterTest : public mechshift::testing::AnalyticsTest {};

TEST_F(ReporterTest, SuccessfulCheckSendsOneGameStartAfterTheDebugLine) {
  FbAnalytics& first = reporter();
  // UnavailableOther is also the value before any answer has come, so by itself it does not prove
  // that a check failed.
  EXPECT_EQ(first.dependencyStatus, DependencyStatus::UnavailableOther);
  frames(1);
  EXPECT_EQ(FbAnalytics::f_base.get(), &first);
  // The check answers on a later frame, never inside start.
  EXPECT_EQ(countOf("game_start"), 0);
  frames(3);
  EXPECT_EQ(first.dependencyStatus, DependencyStatus::Available);
  ASSERT_EQ(eventNames(), std::vector<std::string>{"game_start"});
  EXPECT_TRUE(events()[0].parameters.empty());
  // logIndex gives a position in the log, negative when the line is absent. Both lines are
  // compared by position because the status must be logged before the event goes out.
  int checked = logIndex("All Firebase dependencies: Available");
  ASSERT_GE(checked, 0);
  EXPECT_GT(logIndex("Analytics event game_start"), checked);

  // Every reporter that starts checks once and sends its own game start; the last one is in use.
  FbAnalytics& second = reporter("Analytics2");
  frames(5);
  // A later reporter replaces the earlier one in f_base, although the first still exists.
  EXPECT_EQ(FbAnalytics::f_base.get(), &second);
  EXPECT_EQ(countOf("game_start"), 2);
  EXPECT_EQ(log.count("All Firebase dependencies: Available"), 2);
}

TEST_F(ReporterTest, FailedCheckLogsAnErrorSendsNoGameStartAndLevelEventsStillGo) {
  mechshift::testing::TempDir temp;
  { std::ofstream(temp / "file") << "x"; }
  // The data directory is static, so the old path is kept and put back before the results are
  // checked.
  const auto previous = engine::DataDirectory::path();
  // A data directory under a plain file cannot be created, so the event file cannot be written.
  engine::DataDirectory::set(temp / "file" / "data");
  // Naming the event file succeeds even though its directory cannot be made; the problem only
  // surfaces in the dependency check's answer.
  ASSERT_TRUE(client().setEventFile("events.jsonl"));
  FbAnalytics& analytics = reporter();
  frames(3);
  engine::DataDirectory::set(previous);

  EXPECT_EQ(analytics.dependencyStatus, DependencyStatus::UnavailablePermission);
  ASSERT_GE(logIndex("Could not resolve all Firebase dependencies: UnavailablePermission"), 0);
  // The assertion above guards this lookup, because a missing line would give a negative index.
  EXPECT_EQ(log.entries()[logIndex("Could not resolve all Firebase dependencies: UnavailablePermission")].level,
            engine::LogLevel::Error);
  // The failure line begins with "Could not", so this prefix matches the success line and not the
  // error.
  EXPECT_FALSE(log.containsPrefix("All Firebase dependencies"));
  EXPECT_EQ(countOf("game_start"), 0);

  // The status stays UnavailablePermission after the file name is cleared, so the event below
  // shows that level events do not depend on the check having succeeded.
  client().clearEventFile();
  mechshift::outcalls::logLevelStart("Level0");
  ASSERT_EQ(eventNames(), std::vector<std::string>{"level_start"});
}

// Takes its object away in its first frame, as a scene left at once would.
struct DestroyInFirstFrame : engine::Component {
  // The first update comes before the check's answer, so the reporter has asked but is gone when
  // the reply arrives.
  void update() override { engine::Object::destroy(&object()); }
};

TEST_F(ReporterTest, ReporterGoneBeforeTheAnswerIsLeftAlone) {
  FbAnalytics& analytics = reporter();
  analytics.object().addComponent<DestroyInFirstFrame>();
  frames(4);
  // The object is destroyed by now, so `analytics` must not be used any more. f_base turns false
  // by itself once its reporter is gone, and the outcall below relies on that to do nothing.
  EXPECT_FALSE(FbAnalytics::f_base);
  EXPECT_EQ(countOf("game_start"), 0);
  EXPECT_FALSE(log.containsPrefix("All Firebase dependencies"));
  // Level play then finds no reporter and sends nothing.
  mechshift::outcalls::logLevelFail("Level1", 10);
  EXPECT_TRUE(events().empty());
}

TEST_F(ReporterTest, EveryOperationSendsItsEventAtOnceWithTypedParametersInOrder) {
  FbAnalytics& a = reporter();
  frames(1);  // started; the check has not answered yet and the events do not wait for it
  // Each case pairs a call with the event it must produce. The calls capture the reporter by
  // reference and run later, in the loop.
  struct Case {
    std::function<void()> send;
    std::string name;
    std::vector<std::pair<std::string, Value>> parameters;
  };
  // The numbers probe the range of the integer parameter: 1234567890123 does not fit in 32 bits,
  // so a narrowed score would show, and 0 and -3 must be sent as they are, not dropped or clamped.
  const std::vector<Case> cases = {
      {[&] { a.LogLevelStart("Level0"); }, "level_start", {{"level_name", "Level0"}}},
      {[&] { a.LogLevelSuccess("Level1", 1234567890123); },
       "level_success",
       {{"level_name", "Level1"}, {"Score", std::int64_t{1234567890123}}}},
      {[&] { a.LogLevelFail("Level1", 0); }, "level_fail", {{"level_name", "Level1"}, {"Score", std::int64_t{0}}}},
      {[&] { a.LogLevelWrongAnswer("Level3"); }, "level_wrong_answer", {{"level_name", "Level3"}}},
      {[&] { a.LogAdRewardPrompt("unit-7"); }, "ad_reward_prompt", {{"ad_unit_id", "unit-7"}}},
      {[&] { a.LogAdRewardImpression("unit-8"); }, "ad_reward_impression", {{"ad_unit_id", "unit-8"}}},
      {[&] { a.LogGameComplete(-3); }, "game_complete", {{"number_of_correct_answers", std::int64_t{-3}}}},
      {[&] { a.LogGameStart(); }, "game_start", {}},
  };
  for (const Case& c : cases) {
    // No frame runs inside the loop, so exactly one more event right after the call means that it
    // was sent at once and not queued.
    const std::size_t before = events().size();
    c.send();
    ASSERT_EQ(events().size(), before + 1) << c.name;
    const auto& sent = events().back();
    EXPECT_EQ(sent.name, c.name);
    // Equal sizes are required before the loop below indexes both lists; comparing by index also
    // makes a swapped order fail.
    ASSERT_EQ(sent.parameters.size(), c.parameters.size()) << c.name;
    for (std::size_t i = 0; i < c.parameters.size(); ++i) {
      EXPECT_EQ(sent.parameters[i].name, c.parameters[i].first) << c.name;
      EXPECT_EQ(sent.parameters[i].value, c.parameters[i].second) << c.name;
    }
  }
  // Still the initial status: all the events above went out before the check had answered.
  EXPECT_EQ(a.dependencyStatus, DependencyStatus::UnavailableOther);
  EXPECT_TRUE(log.contains(R"(Analytics event level_fail {"level_name":"Level1","Score":0})"));
}

TEST_F(ReporterTest, OutcallsReachTheReporterInUse) {
  reporter();
  // f_base is set once the reporter has started, so the outcalls need this frame. One frame is
  // also too few for the check to answer, which is why game_start is missing from the expected
  // list.
  frames(1);
  mechshift::outcalls::logLevelStart("Level0");
  mechshift::outcalls::logLevelSuccess("Level1", 500);
  mechshift::outcalls::logLevelFail("Level1", 500);
  EXPECT_EQ(eventNames(), (std::vector<std::string>{"level_start", "level_success", "level_fail"}));
  EXPECT_EQ(*events()[1].parameter("Score"), Value{std::int64_t{500}});
}

TEST_F(ReporterTest, NextLeavesForBuildIndexOne) {
  // The scene's name has nothing to do with the operation's, so arriving in "Menu" shows that
  // build index 1 picked it.
  engine.scenes().registerScene("Menu", 1, [](engine::Scene& s) { s.createObject("MenuRoot"); });
  FbAnalytics& analytics = reporter();
  frames(1);
  ASSERT_TRUE(analytics.object().callOperation("next"));
  // The scene change asked for by the operation has taken effect after this frame.
  frames(1);
  EXPECT_EQ(engine.scenes().activeScene().name(), "Menu");
}

}  // namespace
