// The screen-name component reports its scene's screen to the reporter, when there is one.
#include "engine/core/Object.h"
#include "game/analytics/SettingScreenName.h"
#include "tests/analytics/AnalyticsFixture.h"

namespace {

using mechshift::SceneType;
using mechshift::SettingScreenName;

class ScreenNameTest : public mechshift::testing::AnalyticsTest {
 protected:
  // Each call makes a new object, and CurrentScene is set before the frame in which the component
  // starts, so the component reports the given type and not its default.
  void screen(SceneType type) {
    auto& component = make("ScreenName").addComponent<SettingScreenName>();
    component.CurrentScene = type;
    frames(1);
  }
};

TEST_F(ScreenNameTest, EachSceneTypeReportsItsScreen) {
  reporter();
  frames(1);
  const std::pair<SceneType, const char*> cases[] = {{SceneType::MainMenu, "main"},
                                                     {SceneType::Loading, "loading"},
                                                     {SceneType::LevelSelection, "levels_selection"},
                                                     {SceneType::GamePlay, "game"}};
  for (const auto& [type, expected] : cases) {
    screen(type);
    EXPECT_EQ(client().currentScreen(), expected);
    EXPECT_EQ(client().currentScreenClass(), "");
  }
  // Later events are attributed to the screen last reported.
  mechshift::FbAnalytics::f_base->LogLevelStart("Level0");
  // The event carries the screen current when it was sent, here the one from the last case in the
  // table.
  EXPECT_EQ(events().back().screen, "game");
}

TEST_F(ScreenNameTest, UnknownValueOrNoReporterReportsNothing) {
  screen(SceneType::LevelSelection);
  EXPECT_EQ(client().currentScreen(), "");
  auto& analytics = reporter();
  frames(1);
  // A reporter is running here, so the unknown value alone has to be the reason nothing is
  // reported.
  screen(static_cast<SceneType>(7));
  EXPECT_EQ(client().currentScreen(), "");
  engine::Object::destroy(&analytics.object());
  // Lets the destruction go through before the next component looks for a reporter.
  frames(1);
  screen(SceneType::GamePlay);
  EXPECT_EQ(client().currentScreen(), "");
  // One check for all three attempts: none of them may leave even a log line.
  EXPECT_FALSE(log.containsPrefix("Analytics screen"));
}

}  // namespace
