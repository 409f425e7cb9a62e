// The sound player and the advertising start-up as the real scenes place them.
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Reachability.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiInput.h"
#include "game/ads/AdsSequence.h"
#include "game/ads/Reader.h"
#include "game/levelplay/GameManager.h"
#include "game/levelplay/UIManager.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/SceneSound.h"
#include "game/sound/AudioPlayer.h"
#include "game/sound/GlobalAudioPlayer.h"
#include "tests/support/EngineFixture.h"

namespace {

using mechshift::AdsSequence;
using mechshift::AudioPlayer;
using mechshift::GlobalAudioPlayer;
using mechshift::UIManager;

class SceneServicesTest : public mechshift::testing::EngineTest {
 protected:
  SceneServicesTest() {
    engine::Prefs::close();
    mechshift::GameManager::countLevelFail = 0;
    // Forced offline, so the advertising start-up takes its no-connection path whatever the
    // machine is connected to.
    engine::Reachability::setOverride(false);
    mechshift::registerGameScenes(engine);
  }
  // Takes the override away, which would otherwise stay in force for later tests.
  ~SceneServicesTest() override { engine::Reachability::setOverride(std::nullopt); }

  void load(const std::string& scene) {
    engine.scenes().loadSceneNow(scene);
    frames(1);
  }
  // Counts root objects only, where the scenes put their sound player; the comparison adds 1 for
  // each root that has one.
  int playersIn(const engine::Scene& scene) const {
    int players = 0;
    for (std::size_t i = 0; i < scene.rootCount(); ++i) players += scene.root(i).getComponent<AudioPlayer>() != nullptr;
    return players;
  }
  // Null until the current player has started its music, which lets a test tell a silent scene
  // from a playing one.
  const engine::AudioSource* musicSource() const {
    AudioPlayer* player = GlobalAudioPlayer::audioPlayer.get();
    if (!player || !player->music) return nullptr;
    return player->music->getComponent<engine::AudioSource>();
  }
};

// Walks through the scenes in one run, so each load also has to replace the previous scene's
// player: right after it the music must be gone again.
TEST_F(SceneServicesTest, EverySceneButTheSplashStartsItsMusicASecondIn) {
  const std::pair<const char*, const char*> scenes[] = {{"MainMenu", "MenuMusic"}, {"LevelSelection", "MenuMusic"},
                                                         {"Loading", "Music"}, {"Store", "MenuMusic"},
                                                         {"MainScene", "Music"}};
  for (const auto& [name, track] : scenes) {
    SCOPED_TRACE(name);
    load(name);
    EXPECT_EQ(playersIn(engine.scenes().activeScene()), 1);
    EXPECT_EQ(musicSource(), nullptr) << "not before a second of game time";
    seconds(1.1);
    // Guards the lines after it: if the scene had moved on within that second, the music would
    // belong to another one.
    ASSERT_EQ(engine.scenes().activeScene().name(), name);
    const engine::AudioSource* music = musicSource();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->clip->name, track);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop);
  }
  load("Start");
  EXPECT_EQ(playersIn(engine.scenes().activeScene()), 0);
}

TEST_F(SceneServicesTest, SoundSliderReachesTheEffectsOfTheScenesSoundPlayer) {
  load("MainMenu");
  ASSERT_TRUE(UIManager::ins);
  AudioPlayer* player = GlobalAudioPlayer::audioPlayer.get();
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(player->source);
  EXPECT_EQ(player->source->outputMixer, UIManager::ins->AudioMaster);

  // At -30 dB the amplitude is about 3 percent of full. Reading the value back through the
  // player's own mixer shows that slider and effects share one.
  engine::UiInput::findObject("soundSlider")->getComponent<engine::Slider>()->setValue(-30.0f);
  EXPECT_FLOAT_EQ(*player->source->outputMixer->getFloat("SoundVol"), -30.0f);
  // A positional effect takes the player's mixer with it.
  player->playSFXAtPosition("Kick", {1.0f, 0.0f, 2.0f});
  // The effect plays on a child of the player that carries the effect's name.
  engine::Object* kick = player->object().find("Kick");
  ASSERT_NE(kick, nullptr);
  EXPECT_EQ(kick->getComponent<engine::AudioSource>()->outputMixer, UIManager::ins->AudioMaster);

  // The level's own sound player, created from the same template, is routed into the same mixer.
  load("MainScene");
  ASSERT_NE(GlobalAudioPlayer::audioPlayer.get(), nullptr);
  EXPECT_NE(GlobalAudioPlayer::audioPlayer.get(), player);
  EXPECT_EQ(GlobalAudioPlayer::audioPlayer->source->outputMixer, UIManager::ins->AudioMaster);

  auto report = mechshift::sceneSound::soundReport();
  EXPECT_EQ(report["effectsMixer"], "Master");
}

TEST_F(SceneServicesTest, AdvertisingStartsOnceAndOutlivesTheFirstScene) {
  load("Start");
  AdsSequence* sequencer = AdsSequence::instance.get();
  ASSERT_NE(sequencer, nullptr);
  ASSERT_NE(sequencer->object().getComponent<mechshift::Reader>(), nullptr);
  // The two log lines trace the start-up: one for starting, one for finding no connection. They
  // are counted again after the return to this scene.
  EXPECT_TRUE(log.contains("Start"));
  EXPECT_TRUE(log.contains("Internet Not Available..."));
  EXPECT_FALSE(AdsSequence::Internet_Available);

  seconds(2.0);  // the splash leads on to the menu
  ASSERT_EQ(engine.scenes().activeScene().name(), "MainMenu");
  EXPECT_EQ(AdsSequence::instance.get(), sequencer);

  // Back at the first scene (the menu button of a level): no second sequencer, no second fetch.
  load("Start");
  frames(2);
  // The same pointer and a count of 1 for each log line show that the second visit neither
  // replaced the sequencer nor ran its start again.
  EXPECT_EQ(AdsSequence::instance.get(), sequencer);
  EXPECT_EQ(log.count("Start"), 1);
  EXPECT_EQ(log.count("Internet Not Available..."), 1);
  int sequencers = 0;
  auto& persistent = engine.scenes().persistentScene();
  // A duplicate could sit beside the one that instance names, so the persistent scene's roots are
  // counted as well.
  for (std::size_t i = 0; i < persistent.rootCount(); ++i)
    sequencers += persistent.root(i).getComponent<AdsSequence>() != nullptr;
  EXPECT_EQ(sequencers, 1);
}

}  // namespace
