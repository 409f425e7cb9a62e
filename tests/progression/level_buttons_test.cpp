/*
 * Checks how the level selection screen shows stored progress and what its buttons do when
 * clicked. A test stores or resets progress, opens the screen, and compares the look of each
 * button with one of three expected looks. Progress written directly is followed by restart(), so
 * that the screen is built from the stored data.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/UiInput.h"
#include "tests/progression/selection_scene.h"

namespace {

using engine::nrbf::LevelDataRecord;
using mechshift::LevelManger;
using mechshift::testing::ButtonLook;
using mechshift::testing::SelectionTest;
using mechshift::testing::unlockedFirst;

using LevelButtonsTest = SelectionTest;

constexpr ButtonLook kLocked{false, true, false, false, 0};
ButtonLook open(int stars) { return {true, false, true, false, stars}; }
// Differs from an open level without stars only in the fourth value, the marker.
constexpr ButtonLook kCurrent{true, false, true, true, 0};

TEST_F(LevelButtonsTest, AfterTheFirstStartEveryButtonIsOpenWithTheMarkerOnTheLast) {
  openSelection();
  const auto all = buttons();
  ASSERT_EQ(all.size(), 10u);
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(look(*all[i]), i == 9 ? kCurrent : open(0)) << "level " << i + 1;
    EXPECT_EQ(all[i]->LevelNo->text(), std::to_string(i + 1));
    EXPECT_TRUE(all[i]->Unlock);
  }
}

TEST_F(LevelButtonsTest, EarnedStarsShowExceptOnTheCurrentLevel) {
  openSelection();
  // Four levels are unlocked and all four have three stars, so the fourth is the current one and
  // its stars are the ones that must not show.
  writeProgress({std::vector<std::int32_t>{3, 3, 3, 3, 0, 0, 0, 0, 0, 0}, 0, unlockedFirst(10, 4), false});
  restart();
  openSelection();
  const auto all = buttons();
  ASSERT_EQ(all.size(), 10u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(look(*all[i]), open(3)) << "level " << i + 1;
  EXPECT_EQ(look(*all[3]), kCurrent);  // its three stars stay hidden
  for (int i = 4; i < 10; ++i) {
    EXPECT_EQ(look(*all[i]), kLocked) << "level " << i + 1;
    EXPECT_FALSE(all[i]->Unlock);
  }
}

TEST_F(LevelButtonsTest, AfterAResetOnlyLevelOneIsOpenAndCompletionsShowOnTheNextVisit) {
  openSelection().Reset();
  frames(1);
  auto all = buttons();
  EXPECT_EQ(look(*all[0]), kCurrent);
  for (int i = 1; i < 10; ++i) EXPECT_EQ(look(*all[i]), kLocked) << "level " << i + 1;

  engine::Prefs::setInt("Complete", 1);
  LevelManger::ins->LevelCompleted(3);  // reloads the screen
  frames(1);
  // The reload builds new buttons, so the list has to be fetched again; the old pointers belong to
  // the screen that is gone.
  all = buttons();
  EXPECT_EQ(look(*all[0]), kCurrent);  // the marker stays until the app starts again
  EXPECT_EQ(look(*all[1]), open(0));
  EXPECT_EQ(look(*all[2]), kLocked);
}

TEST_F(LevelButtonsTest, ClickingALevelStoresItAndOpensTheLoadingScreen) {
  openSelection();
  // Time is stopped before the reload, so a scale of 1 afterwards can only come from the new
  // screen starting.
  engine::Time::setTimeScale(0.0f);
  engine().scenes().loadScene("TestSelection");
  frames(1);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);  // buttons restore normal speed when they start

  auto& seventh = *buttons()[6];
  ASSERT_TRUE(engine::UiInput::click(*seventh.btn));
  EXPECT_EQ(engine::Prefs::getInt("CurrentLevel", 0), 7);
  EXPECT_EQ(engine::Prefs::getInt("Complete", 0), 7);
  // The click stores the level at once, but the scene changes only when a frame runs.
  frames(1);
  EXPECT_EQ(scene().name(), "Loading");
}

TEST_F(LevelButtonsTest, LockedButtonsTakeNoClick) {
  openSelection().Reset();
  frames(1);
  EXPECT_FALSE(engine::UiInput::click(*buttons()[4]->btn));
  frames(1);
  EXPECT_EQ(scene().name(), "TestSelection");
  // The key must not exist at all, which shows that the refused click wrote nothing.
  EXPECT_FALSE(engine::Prefs::hasKey("CurrentLevel"));
}

}  // namespace
