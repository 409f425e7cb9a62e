/*
 * Plays the registered level selection, loading and store screens through simulated clicks, so
 * that layout, hit testing and button wiring are checked together with the results. open() loads a
 * screen and runs two frames; clickOn() finds a widget by name and clicks where it is drawn. What
 * a click did is read from components, preferences or the scene that is active after a further
 * frame.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/ui/Image.h"
#include "engine/ui/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiScreen.h"
#include "game/progression/Inappurchase.h"
#include "game/progression/Loading.h"
#include "game/progression/Player.h"
#include "game/scenes/ProgressionScenes.h"
#include "tests/progression/progression_fixture.h"

namespace {

using engine::UiInput;

// The game's own progression screens, played by clicking where their widgets are drawn.
class ProgressionScenesTest : public mechshift::testing::ProgressionTest {
 protected:
  ProgressionScenesTest() { registerScenes(); }
  // Registers the real progression screens plus two empty scenes for them to lead to.
  // Registrations belong to the running engine, so a test that called restart() would have to call
  // this again.
  void registerScenes() {
    mechshift::registerProgressionScenes(engine());
    engine().scenes().registerScene("MainMenu", 1, [](engine::Scene&) {});
    engine().scenes().registerScene("MainScene", 4, [](engine::Scene&) {});
  }
  void open(const std::string& name) {
    engine().scenes().loadSceneNow(name);
    frames(2);
  }
  // Clicks the widget at the centre of where it is drawn, as a player would.
  bool clickOn(const std::string& name) {
    auto* object = UiInput::findObject(name);
    // A missing widget, or one without a centre on screen, gives false, so the calling test fails
    // at its own line instead of crashing here.
    if (object == nullptr) return false;
    const auto centre = UiInput::screenCenter(*object);
    return centre && UiInput::clickAt(*centre);
  }
};

TEST_F(ProgressionScenesTest, LevelSelectionShowsEveryLevelOfTheTableOnScreen) {
  open("LevelSelection");
  // The expected number of buttons comes from the game's level table, so the test follows when
  // levels are added.
  const int total = mechshift::levelCount();
  ASSERT_GE(total, 1);
  ASSERT_TRUE(mechshift::LevelManger::ins);
  EXPECT_EQ(mechshift::LevelManger::ins->TotalLevels, total);
  const auto screen = engine::UiScreen::get().size();
  for (int level = 1; level <= total; ++level) {
    auto* button = UiInput::findObject(std::to_string(level));
    ASSERT_NE(button, nullptr) << level;
    const auto bounds = button->getComponent<engine::RectTransform>()->screenBounds();
    EXPECT_GE(bounds.min.x, 0.0f) << level;
    EXPECT_GE(bounds.min.y, 0.0f) << level;
    EXPECT_LE(bounds.max().x, screen.x) << level;
    EXPECT_LE(bounds.max().y, screen.y) << level;
    // Nothing covers a button: its centre hits the button or something on it.
    auto* hit = UiInput::objectAt(*UiInput::screenCenter(*button));
    while (hit && hit != button) hit = hit->parent();
    // The loop climbs from the topmost object under the centre to its parents. It stops at the
    // button, or at null when something outside the button covers it, and then this check fails.
    EXPECT_EQ(hit, button) << level;
  }
}

TEST_F(ProgressionScenesTest, ClickingALevelButtonLeadsThroughLoadingToTheLevel) {
  open("LevelSelection");
  ASSERT_TRUE(clickOn("3"));
  // Both preferences are set by the click itself, before a frame has run, so they are in place
  // when the next scenes load.
  EXPECT_EQ(engine::Prefs::getInt("CurrentLevel", 0), 3);
  EXPECT_EQ(engine::Prefs::getInt("Complete", 0), 3);
  frames(1);
  EXPECT_EQ(scene().name(), "Loading");
  // The loading bar takes ten seconds: at about 9 the screen is still up, and 1.2 seconds later it
  // has given way to the level.
  seconds(9.0);
  EXPECT_EQ(scene().name(), "Loading");
  seconds(1.2);
  EXPECT_EQ(scene().name(), "MainScene");
}

TEST_F(ProgressionScenesTest, BackButtonReturnsToTheMenuOnEveryVisit) {
  // On the second visit a manager from the first is still alive, and the button of the new screen
  // has to work all the same.
  for (int visit = 0; visit < 2; ++visit) {
    open("LevelSelection");
    ASSERT_TRUE(clickOn("btnBack")) << visit;
    frames(1);
    EXPECT_EQ(scene().name(), "MainMenu") << visit;
  }
}

TEST_F(ProgressionScenesTest, LoadingShowsOneTranslatedTipAndFillsTheBar) {
  open("Loading");
  auto* loading = UiInput::findObject("Loading")->getComponent<mechshift::Loading>();
  ASSERT_NE(loading, nullptr);
  ASSERT_GE(loading->Tips.size(), 5u);
  int shown = 0;
  for (std::size_t i = 0; i < loading->Tips.size(); ++i) {
    // Terms count from 1 and the list from 0, so Tips[0] belongs to "Tip1".
    const std::string term = "Tip" + std::to_string(i + 1);
    EXPECT_TRUE(engine::Localization::hasTerm(term)) << term;
    if (!loading->Tips[i]->object().activeInHierarchy()) continue;
    ++shown;
    EXPECT_EQ(loading->Tips[i]->text(), engine::Localization::translate(term));
    // Rules out a translation that merely repeats its term, which the comparison before this one
    // would let through.
    EXPECT_NE(loading->Tips[i]->text(), term);
  }
  EXPECT_EQ(shown, 1);
  EXPECT_GT(loading->imgLoadingFill->fillAmount(), 0.0f);
  EXPECT_TRUE(loading->imgLoadingFill->filled());
}

TEST_F(ProgressionScenesTest, StoreButtonsStepThroughAppearancesAndPlay) {
  // Set before the screen opens, because the store reads the score when it starts.
  engine::Prefs::setInt("Score", 1234);
  open("Store");
  auto* store = UiInput::findObject("StoreManager")->getComponent<mechshift::inappurchase>();
  ASSERT_NE(store, nullptr);
  ASSERT_GE(store->PlayerData.size(), 3u);
  EXPECT_EQ(store->scoretxt->text(), "1234");
  // The choice goes 0, 1, 2 and then back to 1.
  ASSERT_TRUE(clickOn("btnNextPlayer"));
  ASSERT_TRUE(clickOn("btnNextPlayer"));
  EXPECT_EQ(store->textureNo, 2);
  ASSERT_TRUE(clickOn("btnPreviousPlayer"));
  EXPECT_EQ(store->textureNo, 1);
  // An appearance is marked as owned, under its model's name, once it has been shown. Steps 0, 1,
  // 2 and back to 1 mark three of them, however many the store holds.
  std::set<std::string> owned;
  for (const auto& info : store->PlayerData)
    if (engine::Prefs::getInt(info.Player->name(), 0) == 1) owned.insert(info.Player->name());
  EXPECT_EQ(owned.size(), 3u);
  ASSERT_TRUE(clickOn("btnPlayStore"));
  // Play stores the index on show at that moment, 1, not the highest one reached.
  EXPECT_EQ(engine::Prefs::getInt("setTexture", -1), 1);
  frames(1);
  EXPECT_EQ(scene().name(), "LevelSelection");
}

TEST_F(ProgressionScenesTest, StoreHomeButtonLeavesWithoutChoosing) {
  open("Store");
  ASSERT_TRUE(clickOn("btnNextPlayer"));
  ASSERT_TRUE(clickOn("btnHome"));
  frames(1);
  EXPECT_EQ(scene().name(), "MainMenu");
  // Stepping to another appearance stores no choice, so leaving by the home button must not have
  // created the key.
  EXPECT_FALSE(engine::Prefs::hasKey("setTexture"));
}

TEST_F(ProgressionScenesTest, StatsPanelChangesSavesAndLoadsThePlayer) {
  open("Store");
  // The panel is found by name although it is inactive.
  EXPECT_FALSE(UiInput::findObject("PlayerStats")->activeSelf());
  ASSERT_TRUE(clickOn("btnStats"));
  auto* panel = UiInput::findObject("PlayerStats");
  ASSERT_TRUE(panel->activeInHierarchy());
  auto* player = panel->getComponent<mechshift::Player>();
  ASSERT_TRUE(clickOn("btnLevelUp"));
  ASSERT_TRUE(clickOn("btnStaminaDown"));
  // The texts follow the values in the next frame: level 3 + 1 = 4, stamina 50 - 10 = 40.
  frames(1);
  EXPECT_EQ(player->txtLevel->text(), "4");
  EXPECT_EQ(player->txtStamina->text(), "40");
  ASSERT_TRUE(clickOn("btnSavePlayer"));
  EXPECT_TRUE(std::filesystem::exists(dir / "player.dat"));
  // Raises health after the save, so the 40 read below proves that loading brought the saved value
  // back.
  ASSERT_TRUE(clickOn("btnHealthUp"));
  ASSERT_TRUE(clickOn("btnLoadPlayer"));
  frames(1);
  EXPECT_EQ(player->txtHealth->text(), "40");
  ASSERT_TRUE(clickOn("btnCloseStats"));
  EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
