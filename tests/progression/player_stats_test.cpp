/*
 * Runs the Player component with four text fields and checks what it shows, saves and loads. The
 * Change methods alter the values in memory, a frame carries them to the texts that shown() reads,
 * and SavePlayer() and LoadPalyer() exchange them with player.dat in the test's own directory.
 * Failed loads and saves are judged by the log and by what stayed unchanged.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/ui/Text.h"
#include "game/progression/Player.h"
#include "game/progression/SaveSystem.h"
#include "tests/platform/nrbf_test_data.h"
#include "tests/progression/progression_fixture.h"

namespace {

using mechshift::Player;

class PlayerStatsTest : public mechshift::testing::ProgressionTest {
 protected:
  PlayerStatsTest() {
    auto& object = scene().createObject("Stats");
    auto text = [&](const char* name) { return &scene().createObject(name, &object).addComponent<engine::Text>(); };
    auto& component = object.addComponent<Player>();
    component.txtLevel = text("txtLevel");
    component.txtHealth = text("txtHealth");
    component.txtStamina = text("txtStamina");
    component.txtXp = text("txtXp");
    player = &component;
  }
  // Runs a frame first, because the texts follow the values just when the component updates. The
  // order is level, health, XP, stamina.
  std::vector<std::string> shown() {
    frames(1);
    return {player->txtLevel->text(), player->txtHealth->text(), player->txtXp->text(), player->txtStamina->text()};
  }
  std::filesystem::path playerFile() const { return dir / "player.dat"; }

  engine::Handle<Player> player;
};

TEST_F(PlayerStatsTest, ShowsTheDefaults) {
  EXPECT_EQ(shown(), (std::vector<std::string>{"3", "40", "10", "50"}));
}

TEST_F(PlayerStatsTest, ChangesAreNotClamped) {
  // From the defaults: 50 - 60 = -10, 3 - 5 = -2, 40 - 41 = -1 and 10 + 1000 = 1010. Neither zero
  // nor an upper limit stops them.
  player->Changestamina(-60);
  player->ChangeLevel(-5);
  player->ChangeHealth(-41);
  player->ChangeXp(1000);
  EXPECT_EQ(shown(), (std::vector<std::string>{"-2", "-1", "1010", "-10"}));
  player->stamina = 2.25f;
  EXPECT_EQ(shown()[3], "2.25");
  // Large values are written out in full, without an exponent. A float holds 1e10 exactly, so the
  // digits are exact too.
  EXPECT_EQ(Player::formatStamina(1e10f), "10000000000");
}

TEST_F(PlayerStatsTest, SaveThenChangeThenLoadRestoresTheSavedValues) {
  player->SavePlayer();
  // Our writer gives the same bytes as the reference file for the same values.
  EXPECT_EQ(mechshift::testing::readBytes(playerFile()),
            mechshift::testing::readBytes(mechshift::testing::nrbfFixturesDir() / "player_default.dat"));
  player->ChangeLevel(4);
  player->ChangeHealth(-15);
  player->ChangeXp(7);
  player->stamina = -10.5f;
  player->SavePlayer();
  // These changes come after the second save, so loading has to undo them: 3 + 4 = 7, 40 - 15 = 25
  // and 10 + 7 = 17 come back.
  player->ChangeLevel(1);
  player->ChangeHealth(1);
  player->ChangeXp(1);
  player->Changestamina(1);
  player->LoadPalyer();
  EXPECT_EQ(shown(), (std::vector<std::string>{"7", "25", "17", "-10.5"}));
}

TEST_F(PlayerStatsTest, LoadWithoutAFileLogsThePathAndKeepsTheValues) {
  // XP moves to 15 so that a failed load that reset the values to their defaults would be noticed.
  player->ChangeXp(5);
  player->LoadPalyer();
  EXPECT_TRUE(log.contains("Save file not found in " + playerFile().string()));
  EXPECT_EQ(shown(), (std::vector<std::string>{"3", "40", "15", "50"}));
}

TEST_F(PlayerStatsTest, ADamagedFileIsLoggedAndChangesNothing) {
  // An empty file, one that breaks off after three bytes, and an intact file holding level
  // progress instead of a player.
  const std::vector<std::vector<std::uint8_t>> damaged = {
      {},
      {0x00, 0x01, 0x00},
      mechshift::testing::readBytes(mechshift::testing::nrbfFixturesDir() / "level_progress.dat"),
  };
  for (const auto& bytes : damaged) {
    // Opening for output truncates, so nothing of the previous case remains, and the temporary
    // stream closes before the load reads the file.
    std::ofstream(playerFile(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    log.clear();
    player->LoadPalyer();
    EXPECT_TRUE(log.containsPrefix("Save file " + playerFile().string() + " is damaged ("));
    EXPECT_EQ(shown(), (std::vector<std::string>{"3", "40", "10", "50"}));
  }
}

TEST_F(PlayerStatsTest, AFailedSaveKeepsTheOldFile) {
  player->SavePlayer();
  const auto saved = mechshift::testing::readBytes(playerFile());
  // The data directory moves to a place that cannot hold files.
  engine::DataDirectory::set(dir / "missing" / "deeper");
  // A different level makes the bytes of this save differ from the first, so an overwritten file
  // would be detected.
  player->ChangeLevel(1);
  player->SavePlayer();
  EXPECT_TRUE(log.containsPrefix("Save file not written: "));
  // playerFile() is built from the test's own directory, not from the moved data directory, so it
  // still names the first save.
  EXPECT_EQ(mechshift::testing::readBytes(playerFile()), saved);
}

}  // namespace
