/*
 * Drives a LevelManger through a small selection screen and checks its Levels, Stars and
 * currentLevel against the record in the progress file. The usual path is openSelection() to use
 * up the first start, writeProgress() to put a chosen record in the file, restart() to end the
 * running engine, and openSelection() again to load that record. The preference under
 * kAllLevelsOpenedKey tells a first start from a later one, so a test that skips the opening visit
 * has to set it by hand or accept that all levels open. A manager reference ends with restart()
 * and must be fetched anew.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/progression/selection_scene.h"

namespace {

using engine::nrbf::LevelDataRecord;
using mechshift::LevelManger;
using mechshift::testing::SelectionTest;
using mechshift::testing::unlockedFirst;

using LevelManagerTest = SelectionTest;

// Records in these tests are written as stars, high score, open levels and a flag that Reset()
// saves as true.
const std::vector<std::int32_t> kNoStars(10, 0);

TEST_F(LevelManagerTest, FirstStartOpensEveryLevelAndSavesIt) {
  auto& manager = openSelection();
  EXPECT_EQ(manager.Levels, std::vector<bool>(10, true));
  EXPECT_EQ(manager.Stars, std::vector<int>(10, 0));
  EXPECT_EQ(manager.highScore, 0);
  // The highest open level, counted from 1: with ten open it is 10, with the first three open it
  // is 3.
  EXPECT_EQ(manager.currentLevel, 10);
  EXPECT_FALSE(manager.IsGameStartedFirstTime);
  ASSERT_TRUE(manager.data);
  EXPECT_EQ(savedProgress(), (LevelDataRecord{kNoStars, 0, std::vector<bool>(10, true), false}));
  // The surviving instance outlives the screen.
  EXPECT_EQ(manager.object().scene().kind(), engine::Scene::Kind::Persistent);
}

TEST_F(LevelManagerTest, LaterStartsLoadTheFileAndWriteNothing) {
  // Uses up the first start. Without this visit the start after restart() would open all ten
  // levels over the record written below.
  openSelection();
  // Mark the file: a rewrite would carry our own library name again.
  const LevelDataRecord progress{std::vector<std::int32_t>{3, 3, 0, 0, 0, 0, 0, 0, 0, 0}, 0, unlockedFirst(10, 3), false};
  writeProgress(progress, "Sentinel");
  const auto marked = fileBytes();

  restart();
  auto& manager = openSelection();
  EXPECT_EQ(manager.Levels, unlockedFirst(10, 3));
  EXPECT_EQ(manager.Stars, (std::vector<int>{3, 3, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(manager.currentLevel, 3);
  // Whole bytes are compared because a rewrite with equal values would decode to an equal record.
  EXPECT_EQ(fileBytes(), marked);
}

TEST_F(LevelManagerTest, MissingOrDamagedFileAfterTheFirstStartFallsBackToLevelOne) {
  // A valid file to cut from: it has to be at least 120 bytes long, or the iterator range below
  // would run past its end.
  auto progress = engine::nrbf::writeLevelData({kNoStars, 0, std::vector<bool>(10, true), false});
  // An empty file, two stray bytes, a valid file cut short, and an intact file that holds a player
  // record instead of level data.
  const std::vector<std::vector<std::uint8_t>> damaged = {
      {}, {0x00, 0x01}, std::vector<std::uint8_t>(progress.begin(), progress.begin() + 120),
      engine::nrbf::writePlayerData({3, 40, 10, 50.0f})};
  openSelection();
  // The bound is inclusive to get one turn more than there are damaged files: with four of them, i
  // = 4 is the turn where the file is missing.
  for (std::size_t i = 0; i <= damaged.size(); ++i) {
    SCOPED_TRACE(i);
    if (i < damaged.size()) {
      ASSERT_TRUE(engine::nrbf::writeFileAtomically(levelFile(), damaged[i]));
    } else {
      std::filesystem::remove(levelFile());
    }
    restart();
    auto& manager = openSelection();
    EXPECT_EQ(manager.Levels, unlockedFirst(10, 1));
    EXPECT_EQ(manager.Stars, std::vector<int>(10, 0));
    EXPECT_EQ(manager.currentLevel, 1);
    EXPECT_FALSE(manager.IsGameStartedFirstTime);
    // The fallback is saved during the start itself, so the file is readable again before the next
    // turn spoils it.
    EXPECT_EQ(savedProgress(), (LevelDataRecord{kNoStars, 0, unlockedFirst(10, 1), false}));
    ASSERT_TRUE(manager.data);
    EXPECT_EQ(manager.data->getLevels(), unlockedFirst(10, 1));
  }
}

TEST_F(LevelManagerTest, CompletingWithEveryLevelOpenStillRecordsTheStarsAndReloads) {
  // The first start opens every level.
  auto& manager = openSelection();
  // "Complete" holds the number of the level being played, counted from 1, and LevelCompleted()
  // takes the stars earned. Level 4 with 3 stars therefore lands in Stars[3].
  engine::Prefs::setInt("Complete", 4);
  int reloads = 0;
  // Registered after the screen has opened, so the first load is not counted. The comparison adds
  // 1 for a load of this scene and 0 for another.
  engine().scenes().addLoadedListener([&](const engine::Scene& s) { reloads += s.name() == "TestSelection"; });

  manager.LevelCompleted(3);
  frames(1);
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(manager.Stars, (std::vector<int>{0, 0, 0, 3, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(savedProgress()->Levels, std::vector<bool>(10, true));
  EXPECT_EQ(savedProgress()->Stars->at(3), 3);
}

TEST_F(LevelManagerTest, ResetThenCompletingLevelOneOpensLevelTwo) {
  auto& manager = openSelection();
  manager.Reset();
  EXPECT_EQ(manager.Levels, unlockedFirst(10, 1));
  EXPECT_EQ(manager.currentLevel, 1);
  // Reset() writes at once, and the saved flag is true here, unlike after a normal first start.
  EXPECT_EQ(savedProgress(), (LevelDataRecord{kNoStars, 0, unlockedFirst(10, 1), true}));
  frames(1);  // the reload

  engine::Prefs::setInt("Complete", 1);
  // The instance survives the reload, so ins and the manager reference taken before it are the
  // same object, and the checks below can read either.
  LevelManger::ins->LevelCompleted(3);
  EXPECT_EQ(manager.Levels, unlockedFirst(10, 2));
  EXPECT_EQ(manager.Stars[0], 3);
  // Level 2 is open by now, but completing a level does not move currentLevel by itself; no frame
  // has run since the call.
  EXPECT_EQ(manager.currentLevel, 1);
  EXPECT_EQ(savedProgress()->Levels, unlockedFirst(10, 2));
  EXPECT_EQ(savedProgress()->Stars->at(0), 3);
}

TEST_F(LevelManagerTest, ReplayingALowerLevelOverwritesItsStars) {
  openSelection();
  writeProgress({std::vector<std::int32_t>{3, 3, 3, 0, 0, 0, 0, 0, 0, 0}, 0, unlockedFirst(10, 4), false});
  restart();
  auto& manager = openSelection();
  ASSERT_EQ(manager.currentLevel, 4);

  // Level 2 already has 3 stars. Finishing it with 1 replaces them instead of keeping the better
  // result, and level 3, the next one, is already open.
  engine::Prefs::setInt("Complete", 2);
  manager.LevelCompleted(1);
  EXPECT_EQ(manager.Stars, (std::vector<int>{3, 1, 3, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(manager.Levels, unlockedFirst(10, 4));
  EXPECT_EQ(savedProgress()->Stars->at(1), 1);
}

TEST_F(LevelManagerTest, CompletedRecordsTheHighestOpenLevelAndLogsIt) {
  openSelection();
  writeProgress({kNoStars, 0, unlockedFirst(10, 2), false});
  restart();
  auto& manager = openSelection();
  // No "Complete" number is set here: the level comes from the table. With two levels open that is
  // level 2, so its stars go to Stars[1] and level 3 opens.
  manager.Completed(2);
  EXPECT_TRUE(log.contains("2"));
  EXPECT_EQ(manager.Levels, unlockedFirst(10, 3));
  EXPECT_EQ(manager.Stars[1], 2);

  // The last level has no next one to open, but keeps its stars.
  writeProgress({kNoStars, 0, unlockedFirst(10, 9), false});
  restart();
  auto& nearlyDone = openSelection();
  // Level 10 is not open in this record, yet its stars are kept at index 9. Opening a next level
  // would need index 10, one past the end of the table.
  engine::Prefs::setInt("Complete", 10);
  nearlyDone.LevelCompleted(3);
  EXPECT_EQ(nearlyDone.Levels, unlockedFirst(10, 9));
  EXPECT_EQ(nearlyDone.Stars, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 3}));
}

TEST_F(LevelManagerTest, SecondVisitBuildsItsOwnButtonsThenLeaves) {
  auto& first = openSelection();
  EXPECT_EQ(buttons().size(), 10u);
  engine().scenes().loadScene("TestSelection");
  frames(1);  // the visit: the new instance wakes, builds, and is destroyed at the end of the frame
  // The handle empties when the second instance is destroyed, while ins still names the first.
  EXPECT_FALSE(latest);
  EXPECT_EQ(LevelManger::ins.get(), &first);
  EXPECT_EQ(buttons().size(), 10u);
  // One more frame shows that the surviving manager does not add a second set of buttons to the
  // new grid.
  frames(1);
  EXPECT_EQ(buttons().size(), 10u);
  for (auto* button : buttons()) EXPECT_TRUE(button->btn->interactable());
}

TEST_F(LevelManagerTest, BothLayoutsBuildTwoButtonsPerLevelZigzagFirst) {
  openSelection({.totalLevels = 4, .zigzag = true, .icons = true});
  const auto all = buttons();
  ASSERT_EQ(all.size(), 8u);
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Four levels in two layouts give eight buttons whose names run 1 to 4 twice: i = 5 gives 5 %
    // 4 + 1 = 2. The scale tells the halves apart, 0.8 for zigzag and 1.0 for icons.
    EXPECT_EQ(all[i]->object().name(), std::to_string(i % 4 + 1));
    EXPECT_FLOAT_EQ(all[i]->object().transform().localScale().x, i < 4 ? 0.8f : 1.0f);
  }
  // Buttons of the icons layout show their level's picture; both kinds run both set-ups.
  EXPECT_EQ(all[6]->btn->object().getComponent<engine::Image>()->sprite(), "icon3");
  // Index 2 is level 3 in the zigzag half, as index 6 is in the icons half, so both show the same
  // picture.
  EXPECT_EQ(all[2]->btn->object().getComponent<engine::Image>()->sprite(), "icon3");
}

TEST_F(LevelManagerTest, ShortStoredArraysAreReadSafelyAndGrowWhenRecorded) {
  openSelection();
  // Two entries for a table of ten levels: anything asked about level 3 and up lies past the end
  // of what was stored.
  writeProgress({std::vector<std::int32_t>{3, 0}, 0, std::vector<bool>{false, false}, false});
  restart();
  auto& manager = openSelection();
  EXPECT_TRUE(manager.isUnlocked(1));  // level 1 is always open
  EXPECT_FALSE(manager.isUnlocked(2));
  EXPECT_FALSE(manager.isUnlocked(7));
  EXPECT_EQ(manager.starsOf(1), 3);
  // A level past the stored stars and level 0, which would be index -1, both read as no stars.
  EXPECT_EQ(manager.starsOf(9), 0);
  EXPECT_EQ(manager.starsOf(0), 0);
  const auto all = buttons();
  ASSERT_EQ(all.size(), 10u);
  EXPECT_TRUE(all[0]->btn->interactable());
  for (std::size_t i = 1; i < all.size(); ++i) EXPECT_FALSE(all[i]->btn->interactable()) << i;

  // Recording level 5 needs Stars[4] and opens level 6 at Levels[5], both beyond the two stored
  // entries, so the arrays have to grow before they are written.
  engine::Prefs::setInt("Complete", 5);
  manager.LevelCompleted(3);
  EXPECT_EQ(manager.Levels.size(), 10u);
  EXPECT_TRUE(manager.Levels[5]);
  EXPECT_EQ(manager.Stars[4], 3);
  // Numbers outside the table name no level.
  for (int bogus : {0, -3, 11}) {
    engine::Prefs::setInt("Complete", bogus);
    manager.LevelCompleted(3);
  }
  // The saved table still has ten entries, so none of the numbers above stretched it; 11 would
  // have needed an eleventh.
  EXPECT_EQ(savedProgress()->Levels->size(), 10u);
}

TEST_F(LevelManagerTest, FailedSaveKeepsTheRunGoingAndIsLogged) {
  // A directory where the file should be: the file cannot be replaced.
  std::filesystem::create_directories(levelFile() / "blocked");
  auto& manager = openSelection();
  EXPECT_TRUE(log.containsPrefix("Level progress not saved: "));
  // The first-wake unlock did not reach the disk, so it is tried again on the next start.
  EXPECT_EQ(engine::Prefs::getInt(LevelManger::kAllLevelsOpenedKey, 0), 0);
  EXPECT_EQ(manager.TotalLevels, 10);

  // With the directory gone the file can be written, so the repeated unlock succeeds and its
  // preference is set this time.
  std::filesystem::remove_all(levelFile());
  restart();
  EXPECT_EQ(openSelection().Levels, std::vector<bool>(10, true));
  EXPECT_EQ(engine::Prefs::getInt(LevelManger::kAllLevelsOpenedKey, 0), 1);
}

TEST_F(LevelManagerTest, MainMenuLoadsTheMenu) {
  openSelection().MainMenu();
  frames(1);
  EXPECT_EQ(scene().name(), "MainMenu");
}

}  // namespace

namespace {

// The stars differ from one another and the high score is not zero, so a value that is lost or
// reset shows up in a comparison.
const LevelDataRecord kEarned{std::vector<std::int32_t>{3, 2, 1, 0, 0, 0, 0, 0, 0, 0}, 1234, unlockedFirst(10, 3), false};

TEST_F(LevelManagerTest, ALostPreferenceStoreOpensEveryLevelButKeepsStarsAndHighScore) {
  writeProgress(kEarned);
  // No "AllLevelsOpened" in the store: the first-wake unlock runs again over the saved progress.
  auto& manager = openSelection();
  EXPECT_EQ(manager.Levels, std::vector<bool>(10, true));
  EXPECT_EQ(manager.Stars, (std::vector<int>{3, 2, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(manager.highScore, 1234);
  EXPECT_EQ(savedProgress(),
            (LevelDataRecord{kEarned.Stars, 1234, std::vector<bool>(10, true), false}));
}

TEST_F(LevelManagerTest, ADamagedFileIsMovedAsideAndTheBackupOfTheLastSaveRestored) {
  // Marks the first start as done, so the manager loads the record as written instead of opening
  // all levels.
  engine::Prefs::setInt(LevelManger::kAllLevelsOpenedKey, 1);
  writeProgress(kEarned);
  auto& manager = openSelection();
  // A completion saves, keeping the earned progress as the backup.
  manager.Completed(3);
  frames(1);
  ASSERT_EQ(savedProgress()->Levels, unlockedFirst(10, 4));
  // The complete bytes of the newer save; the first half of them is written back below. The stream
  // there is a temporary, so it is flushed and closed before the restart reads the file.
  const auto halved = fileBytes();
  std::ofstream(levelFile(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(halved.data()), static_cast<std::streamsize>(halved.size() / 2));

  restart();
  // Cleared so that the damage message checked below must come from this second start.
  log.clear();
  auto& again = openSelection();
  EXPECT_EQ(again.Stars, (std::vector<int>{3, 2, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(again.highScore, 1234);
  // Level 4 is closed again: the backup is one save older than the damaged file, so the latest
  // completion is lost.
  EXPECT_EQ(again.Levels, unlockedFirst(10, 3));
  EXPECT_EQ(savedProgress(), kEarned) << "the backup is back in the file";
  EXPECT_TRUE(std::filesystem::exists(levelFile().string() + ".damaged-1"));
  EXPECT_TRUE(log.containsPrefix("Save file " + levelFile().string() + " is damaged"));
}

}  // namespace
