// The real scenes: the first scene's reporter survives every load, each screen reports its name, and the
// level scene's start, win and retry reach the reporter.
#include "engine/core/Object.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Localization.h"
#include "engine/ui/UiInput.h"
#include "game/levelplay/GameManager.h"
#include "game/player/HealthController.h"
#include "game/scenes/GameScenes.h"
#include "tests/analytics/AnalyticsFixture.h"

namespace {

using mechshift::GameManager;
using mechshift::sdk::AnalyticsParameter;
using Value = AnalyticsParameter::Value;

class LevelSceneTest : public mechshift::testing::AnalyticsTest {
 protected:
  // Prefs and countLevelFail are static and outlive a test, so both are reset before the scenes
  // are registered; otherwise a score or fail count from an earlier test would leak into this one.
  LevelSceneTest() {
    engine::Prefs::close();
    GameManager::countLevelFail = 0;
    engine::Localization::setLanguage("en");
    mechshift::registerGameScenes(engine);
    // The reporter comes from the first scene, as in the game.
    engine.scenes().loadSceneNow("Start");
    // The dependency check answers some frames after the reporter starts. Waiting here puts
    // game_start in the event list before MainScene loads, and the tests below rely on finding it
    // first.
    seconds(2.0);
    engine::Prefs::setInt("Tutorial", 1);
    engine.scenes().loadSceneNow("MainScene");
    frames(1);
  }
  // A fatal assertion returns from this helper alone, which is also why it must be void; the
  // calling test carries on with its next line.
  void click(const std::string& name) {
    engine::Object* object = engine::UiInput::findObject(name);
    ASSERT_NE(object, nullptr) << name;
    ASSERT_TRUE(engine::UiInput::click(*object->getComponent<engine::Button>())) << name;
  }
  // There must be at least one event, since back() on an empty list is undefined.
  const mechshift::sdk::AnalyticsEvent& last() { return events().back(); }
};

TEST_F(LevelSceneTest, OneReporterForTheRunAndEachScreenNamed) {
  mechshift::FbAnalytics* reporter = mechshift::FbAnalytics::f_base.get();
  ASSERT_NE(reporter, nullptr);
  // The persistent scene is what carries the reporter across loadSceneNow; an object in the active
  // scene would go with it.
  EXPECT_EQ(&reporter->object().scene(), &engine.scenes().persistentScene());
  EXPECT_EQ(client().currentScreen(), "game");
  // The order matters: Start expects "loading" because that is what the Loading scene before it
  // left behind.
  const std::pair<const char*, const char*> screens[] = {
      {"MainMenu", "main"}, {"LevelSelection", "levels_selection"}, {"Loading", "loading"}, {"Start", "loading"}};
  for (const auto& [scene, screen] : screens) {
    engine.scenes().loadSceneNow(scene);
    frames(1);
    EXPECT_EQ(client().currentScreen(), screen) << scene;  // the first scene names no screen
  }
  // Back in the first scene: the surviving reporter is kept and no second one is made.
  int reporters = 0;
  auto& persistent = engine.scenes().persistentScene();
  // Only root objects are counted, each adding 0 or 1; a reporter on a child would not show up
  // here.
  for (std::size_t i = 0; i < persistent.rootCount(); ++i)
    reporters += persistent.root(i).getComponent<mechshift::FbAnalytics>() != nullptr;
  EXPECT_EQ(reporters, 1);
  EXPECT_EQ(mechshift::FbAnalytics::f_base.get(), reporter);
  EXPECT_EQ(countOf("game_start"), 1);
}

TEST_F(LevelSceneTest, LevelOneStartsAsLevelZeroAndIsWonAsLevelOneWithTheCoinTotal) {
  ASSERT_EQ(eventNames(), std::vector<std::string>{"game_start"});
  click("btnOk");
  ASSERT_EQ(last().name, "level_start");
  // The start event counts levels from zero, while the win and fail events name the same level
  // Level1.
  EXPECT_EQ(*last().parameter("level_name"), Value{"Level0"});

  GameManager& manager = *GameManager::ins;
  // The count is lowered before the handler runs, so the handler sees the number still left: with
  // three targets it sees 2, 1 and then 0.
  while (manager.RoboTargetsLeft > 0) {
    --manager.RoboTargetsLeft;
    manager.OnEnemyDead();
  }
  seconds(3.6);
  // Read before the click, so the event is compared with the total already stored when btnNext is
  // pressed.
  const int coins = engine::Prefs::getInt("Score", 0);
  ASSERT_GT(coins, 0);
  click("btnNext");
  ASSERT_EQ(last().name, "level_success");
  ASSERT_EQ(last().parameters.size(), 2u);
  EXPECT_EQ(last().parameters[0].name, "level_name");
  EXPECT_EQ(last().parameters[0].value, Value{"Level1"});
  EXPECT_EQ(last().parameters[1].name, "Score");
  EXPECT_EQ(last().parameters[1].value, Value{std::int64_t{coins}});
  frames(2);
  EXPECT_EQ(engine.scenes().activeScene().name(), "LevelSelection");
  EXPECT_EQ(eventNames(), (std::vector<std::string>{"game_start", "level_start", "level_success"}));
}

TEST_F(LevelSceneTest, RetryAfterDeathSendsLevelFailThenANewStart) {
  click("btnOk");
  // Raises the death event directly, so the test does not depend on how damage is dealt.
  GameManager::ins->Players[0].player->getComponent<mechshift::HealthController>()->OnDead.raise();
  seconds(3.6);
  const int coins = engine::Prefs::getInt("Score", 0);
  click("btnRetry");
  ASSERT_EQ(last().name, "level_fail");
  EXPECT_EQ(*last().parameter("level_name"), Value{"Level1"});
  EXPECT_EQ(*last().parameter("Score"), Value{std::int64_t{coins}});
  // This frame lets the retry take effect before btnOk is looked up again by name.
  frames(1);
  click("btnOk");
  EXPECT_EQ(eventNames(), (std::vector<std::string>{"game_start", "level_start", "level_fail", "level_start"}));
}

}  // namespace
