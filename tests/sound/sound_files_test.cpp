/*
 * Checks the player's sound list against the files in the source tree. The fixture points the clip
 * loader at the sounds folder and registers the sound templates; the test then reads the list
 * straight from the stored player template, without making a copy in the scene. Each name has to
 * lead to an entry with audible clips, and the log has to stay empty.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Templates.h"
#include "game/sound/AudioPlayer.h"
#include "game/sound/LevelInit.h"
#include "game/sound/SoundNames.h"
#include "game/sound/SoundTemplates.h"
#include "tests/support/EngineFixture.h"

namespace mechshift {
namespace {

class SoundFilesTest : public testing::EngineTest {
 protected:
  SoundFilesTest() {
    // Set before the templates are registered, so that clips asked for from then on are looked up
    // in this folder.
    engine.system<engine::AudioClips>().setFolders({std::filesystem::path(MECHSHIFT_SOURCE_DIR) / "content" / "sounds"});
    registerSoundTemplates(engine.templates());
  }
};

// Every sound the game plays by name comes from a real file of ours, and no entry is a stray.
TEST_F(SoundFilesTest, EveryNamedSoundHasAnEntryAndEveryEntryAFile) {
  const AudioPlayer* player = engine.templates().find(LevelInit::kAudioPlayerTemplate)->getComponent<AudioPlayer>();
  ASSERT_NE(player, nullptr);
  using namespace sounds;
  // A new named sound has to be added both here and to the player's list, or the size check below
  // fails.
  const char* played[] = {kLevelMusic,     kMenuMusic,     kRightPunch,      kLeftPunch,  kKick,        kShoot,
                          kEnemyShoot,     kMissile,       kPowerAttack,     kImpact,     kExplosionSmall,
                          kExplosionMedium, kExplosionLarge, kPlayerHurt,    kPlayerDeath, kFootstep,   kJump,
                          kLand,           kBoost,         kTransform,       kRobotAlert, kRobotHurt,   kRobotDeath,
                          kVehicleAlert,   kCoin,          kLevelWon,        kLevelLost};
  for (const char* name : played) {
    SCOPED_TRACE(name);
    auto it = std::find_if(player->AudioList.begin(), player->AudioList.end(), [&](const AudioItem& i) { return i.name == name; });
    // Has to stop the test: the lines below dereference the iterator.
    ASSERT_NE(it, player->AudioList.end());
    ASSERT_FALSE(it->clip.empty());
    for (const auto& clip : it->clip) EXPECT_TRUE(clip->audible()) << clip->name;
  }
  // All 27 names were found, so an equal size leaves no room for an entry that nobody plays.
  EXPECT_EQ(player->AudioList.size(), std::size(played));
  // Sounds that sources hold directly rather than play by name.
  for (const char* name : {kJetLoop, kCreatureLoop, kHoverLoop, kClick})
    EXPECT_TRUE(engine::AudioClips::get(name)->audible()) << name;
  EXPECT_TRUE(log.entries().empty());
}

}  // namespace
}  // namespace mechshift
