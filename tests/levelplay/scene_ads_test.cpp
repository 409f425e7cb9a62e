// The ad components the level-play screens carry, seen through the real scenes.
#include <gtest/gtest.h>

#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Localization.h"
#include "game/ads/ShowNativeBanner.h"
#include "game/ads/adAvailable.h"
#include "game/levelplay/GameManager.h"
#include "game/levelplay/UIManager.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/UiNames.h"
#include "tests/support/EngineFixture.h"

namespace {

using mechshift::adAvailable;
using mechshift::UIManager;

class SceneAdsTest : public mechshift::testing::EngineTest {
 protected:
  // countLevelFail and the ad statuses are static, so whatever an earlier test left in them is
  // reset here.
  SceneAdsTest() {
    engine::Prefs::close();
    mechshift::GameManager::countLevelFail = 0;
    engine::Localization::setLanguage("en");
    mechshift::registerGameScenes(engine);
    resetStatuses();
  }
  ~SceneAdsTest() override { resetStatuses(); }
  // All four networks start as not ready. The destructor does the same again, so that a "Loaded"
  // does not reach later tests.
  static void resetStatuses() {
    for (std::string* status : {&adAvailable::UnityRewardLoaded, &adAvailable::AdmobRewardLoaded,
                                &adAvailable::FbRewardLoaded, &adAvailable::VungleRewardLoaded})
      *status = "Failed";
  }
  void load(const std::string& scene) {
    engine.scenes().loadSceneNow(scene);
    frames(1);
  }
};

TEST_F(SceneAdsTest, DoubleCoinsButtonIsOnlyClickableWhileARewardedVideoIsReady) {
  // With the preference at 1 the tutorial does not open over the level.
  engine::Prefs::setInt("Tutorial", 1);
  load("MainScene");
  ASSERT_TRUE(UIManager::ins);
  UIManager& ui = *UIManager::ins;
  // Raising the event opens the level-complete panel without playing a level to its win.
  ui.EventLevelUp.raise();
  frames(1);
  ASSERT_TRUE(ui.btn2xCoins && ui.btn2xCoins->activeInHierarchy());
  auto* button = ui.btn2xCoins->getComponent<engine::Button>();
  EXPECT_FALSE(button->interactable());

  // One ready network out of four is enough, and the button follows the status within a frame,
  // without the panel being opened again.
  adAvailable::AdmobRewardLoaded = "Loaded";
  frames(1);
  EXPECT_TRUE(button->interactable());

  // Once that video has been used the network loads the next one: nothing is ready, the button goes off.
  adAvailable::AdmobRewardLoaded = "called";
  frames(1);
  EXPECT_FALSE(button->interactable());
}

TEST_F(SceneAdsTest, MenuAndResultScreensCarryABannerAndPlayingScreensDoNot) {
  load("MainMenu");
  ASSERT_TRUE(UIManager::ins);
  const UIManager& ui = *UIManager::ins;
  // A missing screen gives false just like one without a banner, so the name is checked first;
  // otherwise the EXPECT_FALSE lines would pass for a panel that was not found.
  auto banner = [&](const char* name) {
    const engine::Object* screen = ui.rootGameplay->find(name);
    EXPECT_NE(screen, nullptr) << name;
    return screen && screen->getComponent<mechshift::ShowNativeBanner>();
  };
  ASSERT_TRUE(ui.rootMainMenu);
  EXPECT_TRUE(ui.rootMainMenu->activeInHierarchy());
  EXPECT_TRUE(ui.rootMainMenu->getComponent<mechshift::ShowNativeBanner>());
  EXPECT_TRUE(banner(mechshift::uinames::kGameOverPanel));
  EXPECT_TRUE(banner(mechshift::uinames::kLevelCompletePanel));
  EXPECT_FALSE(banner(mechshift::uinames::kInstructionPanel));
  EXPECT_FALSE(banner(mechshift::uinames::kPausePanel));
  EXPECT_FALSE(banner("MainPnl"));
}

}  // namespace
