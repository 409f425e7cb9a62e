/*
 * Checks that a Loading screen shows one tip, fills its bar over ten seconds of game time and
 * enters MainScene once both the bar and the background load are done, and that a loadingPanel
 * removes itself after seven seconds. The Loading tests set tipCount or the load time first and
 * then call open(), which builds the scene and points current at its new component. Time moves
 * just through frames() and seconds(), so the checks fall shortly before and after each limit.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/progression/Loading.h"
#include "game/progression/LoadingPanel.h"
#include "tests/support/EngineFixture.h"

namespace {

using mechshift::Loading;

class LoadingTest : public mechshift::testing::EngineTest {
 protected:
  LoadingTest() {
    engine.scenes().registerScene("MainScene", 4, [](engine::Scene& s) { s.createObject("Level"); });
    // The builder runs when the scene loads, so it reads the tipCount of that moment; a test must
    // change it before open().
    engine.scenes().registerScene("TestLoading", 3, [this](engine::Scene& s) {
      auto& object = s.createObject("Loading");
      auto& loading = object.addComponent<Loading>();
      loading.imgLoadingFill = &s.createObject("Fill", &object).addComponent<engine::Image>();
      for (int i = 0; i < tipCount; ++i) {
        auto& tip = s.createObject("Tip" + std::to_string(i), &object);
        tip.addComponent<engine::Text>();
        // Tips start hidden, so one found active later was switched on by Loading.
        tip.setActive(false);
        loading.Tips.push_back(tip.getComponent<engine::Text>());
      }
      current = &loading;
    });
  }

  Loading& open() {
    engine.scenes().loadSceneNow("TestLoading");
    return *current;
  }
  float fill() { return current->imgLoadingFill->fillAmount(); }
  std::vector<int> shownTips() {
    std::vector<int> shown;
    for (int i = 0; i < static_cast<int>(current->Tips.size()); ++i)
      if (current->Tips[static_cast<std::size_t>(i)]->object().activeSelf()) shown.push_back(i);
    return shown;
  }

  int tipCount = 5;
  engine::Handle<Loading> current;
};

TEST_F(LoadingTest, ShowsExactlyOneTipChosenUniformly) {
  std::array<int, 5> counts{};
  for (std::uint64_t seed = 1; seed <= 500; ++seed) {
    // Seeding before the scene is built ties the choice of tip to the seed, which makes the counts
    // repeat from run to run.
    engine::Random::seed(seed);
    open();
    frames(1);
    const auto shown = shownTips();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], current->x);
    ++counts[static_cast<std::size_t>(shown[0])];
  }
  // 100 expected each; a fair draw stays well inside these bounds.
  for (int count : counts) {
    EXPECT_GT(count, 60);
    EXPECT_LT(count, 140);
  }
}

TEST_F(LoadingTest, WorksWithoutTips) {
  tipCount = 0;
  open();
  frames(1);
  EXPECT_EQ(current->x, 0);
  EXPECT_TRUE(shownTips().empty());
  // Past the ten seconds of the bar, which still runs when there is no tip to show.
  seconds(10.5);
  EXPECT_EQ(engine.scenes().activeScene().name(), "MainScene");
}

TEST_F(LoadingTest, AQuickLoadWaitsForTheBar) {
  // The load is ready after 1 second, but the bar needs ten, so the bar decides when the scene
  // changes.
  engine.scenes().setAsyncLoadSeconds(1.0);
  open();
  frames(1);
  EXPECT_GT(fill(), 0.0f);
  EXPECT_LT(fill(), 0.01f);
  seconds(9.8);
  EXPECT_EQ(engine.scenes().activeScene().name(), "TestLoading");
  // 9.8 of 10 seconds is 0.98; the tolerance leaves room for the frame already run.
  EXPECT_NEAR(fill(), 0.98f, 0.005f);
  seconds(0.2);
  EXPECT_EQ(engine.scenes().activeScene().name(), "MainScene");
}

TEST_F(LoadingTest, ASlowLoadShowsAFullBarUntilTheSceneIsReady) {
  // Here the load decides. The bar is full at 10 seconds and activation is allowed, but the scene
  // stays at 14.8 and changes by 15.1.
  engine.scenes().setAsyncLoadSeconds(15.0);
  open();
  seconds(10.0);
  EXPECT_FLOAT_EQ(fill(), 1.0f);
  ASSERT_TRUE(current->async);
  EXPECT_TRUE(current->async->allowSceneActivation);
  seconds(4.8);
  EXPECT_EQ(engine.scenes().activeScene().name(), "TestLoading");
  EXPECT_FLOAT_EQ(fill(), 1.0f);
  seconds(0.3);
  EXPECT_EQ(engine.scenes().activeScene().name(), "MainScene");
}

TEST_F(LoadingTest, TheBarRunsOnGameTime) {
  open();
  frames(1);
  // With game time stopped, 20 seconds of frames add nothing to the bar, and activation stays
  // forbidden.
  engine::Time::setTimeScale(0.0f);
  const float before = fill();
  seconds(20.0);
  EXPECT_FLOAT_EQ(fill(), before);
  EXPECT_EQ(engine.scenes().activeScene().name(), "TestLoading");
  ASSERT_TRUE(current->async);
  EXPECT_FALSE(current->async->allowSceneActivation);
}

TEST_F(LoadingTest, CoverPanelRestoresSpeedAndLeavesAfterSevenSeconds) {
  engine::Time::setTimeScale(0.0f);
  auto& panel = make("Cover");
  panel.addComponent<mechshift::loadingPanel>();
  // A handle turns empty when its object is destroyed, which a plain reference could not show.
  const engine::Handle<engine::Object> cover(&panel);
  frames(1);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  seconds(6.9);
  EXPECT_TRUE(cover);
  seconds(0.2);
  EXPECT_FALSE(cover);
}

}  // namespace
