// Adverts where the game's flow puts them, in the real level scene with its UI manager: an interstitial
// after a level's result (at most one a minute), rewarded videos on the result panels that pay once.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiInput.h"
#include "game/ads/InterstitialPlacement.h"
#include "game/levelplay/GameManager.h"
#include "game/levelplay/UIManager.h"
#include "game/scenes/GameScenes.h"
#include "tests/ads/AdsFixture.h"

namespace mechshift {
namespace {

class PlacementTest : public testing::AdsTest {
 protected:
  PlacementTest() {
    GameManager::countLevelFail = 0;
    registerGameScenes(engine);
    AdsSequence& ads = sequencer();
    for (int slot : {InterstitialPlacement::kMainMenuSlot, InterstitialPlacement::kSuccessSlot,
                     InterstitialPlacement::kFailureSlot})
      ads.InspectorInterstitialAdsInit({"ADMOBINTERSTITIAL"}, slot);
    ads.InspectorRewardAdsInit({"ADMOBREWARDEDVIDEO"}, 3);
    ads.AdsIdsInit(slots({{0, "interstitial-unit"}, {1, "rewarded-unit"}}));
    engine::Prefs::setInt("Tutorial", 1);
    skips = UIManager::skipLevel.add([this] { ++skipped; });
  }
  ~PlacementTest() override { UIManager::skipLevel.remove(skips); }

  // Into play, past the instruction, with the networks' adverts loaded.
  void playLevel() {
    frames(2);  // a restart's reload
    if (engine.scenes().activeScene().name() != "MainScene") engine.scenes().loadSceneNow("MainScene");
    seconds(0.5);
    click("btnOk");
    seconds(1.0);
    ASSERT_EQ(advertOnScreen(), "") << "nothing shows during play";
  }
  // The player's form dies; returns the adverts shown until the game-over panel has been up a while.
  int fail() {
    GameManager::ins->OnPlayerDead();
    int adverts = advertsDuring(7.0);
    EXPECT_TRUE(shown("gameOverPanel"));
    return adverts;
  }
  void click(const std::string& name) {
    engine::Object* object = engine::UiInput::findObject(name);
    ASSERT_NE(object, nullptr) << name;
    ASSERT_TRUE(engine::UiInput::click(*object->getComponent<engine::Button>())) << name;
  }
  bool shown(const std::string& name) {
    engine::Object* object = engine::UiInput::findObject(name);
    return object && object->activeInHierarchy();
  }
  // Plays that long and counts the adverts that went on screen meanwhile.
  int advertsDuring(double s) {
    int count = 0;
    bool up = false;
    for (long i = 0; i < static_cast<long>(s * 60.0); ++i) {
      frames(1);
      bool now = !advertOnScreen().empty();
      if (now && !up) ++count;
      up = now;
    }
    return count;
  }

  int skipped = 0;
  engine::StaticEvent::Token skips = 0;
};

TEST_F(PlacementTest, OneInterstitialPerResultAndNoneForASecondResultWithinAMinute) {
  playLevel();
  GameManager::ins->OnPlayerDead();
  // The failure sequence takes its time; the advert waits for the panel.
  EXPECT_EQ(advertsDuring(3.0), 0);
  EXPECT_EQ(advertsDuring(4.0), 1);
  EXPECT_TRUE(shown("gameOverPanel"));

  click("btnRetry");
  playLevel();
  EXPECT_EQ(fail(), 0) << "a second result within a minute shows none";

  // A minute after the first, leaving a level for the menu shows the next one.
  EXPECT_EQ(advertsDuring(55.0), 0);
  click("btnRetry");
  playLevel();
  click("btnPause");
  click("btnMainMenu");
  EXPECT_EQ(advertsDuring(1.0), 1);
}

TEST_F(PlacementTest, TheGameOverPanelsRewardedVideoSkipsTheLevelOnce) {
  // The skip is offered from the second failure in a row on.
  playLevel();
  fail();
  click("btnRetry");
  playLevel();
  fail();
  auto* skip = engine::UiInput::findObject("btnSkipLevel")->getComponent<engine::Button>();
  ASSERT_TRUE(shown("btnSkipLevel"));
  ASSERT_TRUE(skip->interactable()) << "a network has a video ready";
  click("btnSkipLevel");
  // A second press while the video plays asks for nothing more.
  engine::UiInput::click(*skip);
  EXPECT_EQ(advertsDuring(2.0), 1);
  EXPECT_EQ(skipped, 1);
  advertsDuring(3.0);
  EXPECT_EQ(skipped, 1) << "nothing pays again later";
}

}  // namespace
}  // namespace mechshift
