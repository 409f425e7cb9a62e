/*
 * Runs the store component on a small screen of display models and checks stepping through them,
 * the ownership marks kept in preferences, and the two ways out. openStore() registers and loads
 * the screen, runs a frame so that the component has started, and leaves current on the new
 * instance. A second openStore() builds a new screen over the same preferences, so those alone
 * carry over.
 */
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "game/levelplay/UIManager.h"
#include "game/progression/Inappurchase.h"
#include "tests/progression/progression_fixture.h"

namespace {

using mechshift::inappurchase;

class StoreTest : public mechshift::testing::ProgressionTest {
 protected:
  // A store screen with `count` display models, all but the first hidden, as the screen starts.
  inappurchase& openStore(int count = 3) {
    auto& scenes = engine().scenes();
    scenes.registerScene("MainMenu", 1, [](engine::Scene&) {});
    scenes.registerScene("LevelSelection", 2, [](engine::Scene&) {});
    // Registered anew at each call, so the builder uses that call's count. It keeps this to set
    // current when the scene loads.
    scenes.registerScene("TestStore", 5, [this, count](engine::Scene& s) {
      auto& store = s.createObject("Store").addComponent<inappurchase>();
      store.playbtn = &s.createObject("btnPlayStore");
      // Hidden at first, so finding it active later shows that the store switched it on.
      store.playbtn->setActive(false);
      store.scoretxt = &s.createObject("txtCoins").addComponent<engine::Text>();
      // Leaves just the models made below in the list, so its indices match the names Skin0, Skin1
      // and so on.
      store.PlayerData.clear();
      for (int i = 0; i < count; ++i) {
        auto& model = s.createObject("Skin" + std::to_string(i));
        model.setActive(i == 0);
        store.PlayerData.push_back({&model});
      }
      current = &store;
    });
    scenes.loadSceneNow("TestStore");
    frames(1);
    return *current;
  }
  std::vector<bool> shown() const {
    std::vector<bool> out;
    for (const auto& info : current->PlayerData) out.push_back(info.Player->activeSelf());
    return out;
  }

  engine::Handle<inappurchase> current;
};

TEST_F(StoreTest, StartShowsTheFirstAppearanceTheCoinsAndThePlayButton) {
  engine::Prefs::setInt("setTexture", 2);  // an earlier choice is not where the store opens
  auto& store = openStore();
  EXPECT_EQ(store.textureNo, 0);
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(engine::Prefs::getInt("Skin0", 0), 1);
  // Opening the store marks just the appearance it shows; the others get no key until they are
  // stepped to.
  EXPECT_FALSE(engine::Prefs::hasKey("Skin1"));
  EXPECT_TRUE(store.playbtn->activeSelf());
  EXPECT_EQ(store.scoretxt->text(), "0");

  // The score is read when the store starts, so the screen is opened again to pick up 250.
  engine::Prefs::setInt("Score", 250);
  EXPECT_EQ(openStore().scoretxt->text(), "250");
  EXPECT_EQ(current->scorecount, 250);
}

TEST_F(StoreTest, StepsWrapAroundBothWays) {
  auto& store = openStore();
  std::vector<int> seen;
  for (int i = 0; i < 3; ++i) {
    store.NextPlayer();
    seen.push_back(store.textureNo);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
  // Stepping back from 0 wraps to the last index, 2 of three.
  store.PreviousPlayer();
  EXPECT_EQ(store.textureNo, 2);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(engine::Prefs::getInt("Skin" + std::to_string(i), 0), 1);
}

TEST_F(StoreTest, ASingleAppearanceStaysShown) {
  auto& store = openStore(1);
  // Both steps wrap from 0 to 0, so the model hidden and the model shown are the same one. Hiding
  // it after showing it would leave the screen empty.
  store.NextPlayer();
  EXPECT_EQ(store.textureNo, 0);
  store.PreviousPlayer();
  EXPECT_EQ(store.textureNo, 0);
  EXPECT_EQ(shown(), std::vector<bool>{true});
}

TEST_F(StoreTest, PlayStoresTheAppearanceAndHomeStoresNothing) {
  auto& store = openStore();
  store.NextPlayer();
  store.NextPlayer();
  store.GotoHome();
  frames(1);
  EXPECT_EQ(scene().name(), "MainMenu");
  EXPECT_FALSE(engine::Prefs::hasKey("setTexture"));

  // The new screen starts at index 0 again, not at the 2 reached before, so two steps are needed
  // to store 2.
  auto& again = openStore();
  again.NextPlayer();
  again.NextPlayer();
  again.play();
  EXPECT_EQ(engine::Prefs::getInt("setTexture", -1), 2);
  frames(1);
  EXPECT_EQ(scene().name(), "LevelSelection");
}

TEST_F(StoreTest, PlayGoesOnThroughTheUiManager) {
  // Created in the persistent scene so that it is still there after the store scene has been
  // loaded.
  auto& ui = engine().scenes().persistentScene().createObject("UIManager").addComponent<mechshift::UIManager>();
  // A target other than LevelSelection, where play() leads without a manager, shows which of the
  // two ways was taken.
  ui.levelToLoad = "MainMenu";
  openStore().play();
  frames(1);
  EXPECT_EQ(scene().name(), "MainMenu");
}

}  // namespace
