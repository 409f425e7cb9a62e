/*
 * Tests the sound layer from stored settings down to playing sources: the player that plays list
 * entries by name, the global handle to the latest player, the components that start or end
 * sounds, and the level set-up that creates a player and begins the music. A flat play shows on
 * the player's own source, while positional plays and music leave objects that the tests find
 * again by name or under a parent. Settings are stored before a player is made, because it takes
 * them when it wakes.
 */
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "game/sound/AudioPlayer.h"
#include "game/sound/GameSettings.h"
#include "game/sound/GlobalAudioPlayer.h"
#include "game/sound/HitSounds.h"
#include "game/sound/LevelInit.h"
#include "game/sound/PlaySFXOnStart.h"
#include "game/sound/SoundTemplates.h"
#include "game/sound/TimeToLive.h"
#include "tests/support/EngineFixture.h"

namespace mechshift {
namespace {

using engine::AudioClip;

// The defaults make a one-shot at full volume with no minimum interval, so a test spells out only
// what it is about.
AudioItem entry(std::string name, std::vector<std::shared_ptr<AudioClip>> clips, float volume = 1.0f, bool loop = false,
                float minTimeBetweenCall = 0.0f) {
  AudioItem item;
  item.name = std::move(name);
  item.volume = volume;
  item.MinTimeBetweenCall = minTimeBetweenCall;
  item.loop = loop;
  item.clip = std::move(clips);
  return item;
}

// Also the base of LevelInitTest below, which adds a loaded level to these helpers.
class SoundTest : public testing::EngineTest {
 protected:
  // The settings asset as a scene would store it.
  GameSettings& storeSettings(float music, float sfx) {
    engine.templates().add(GameSettings::kResourceName,
                           [](engine::Object& root) { root.addComponent<GameSettings>(); });
    // The stored object itself is edited and returned, not a copy, so later changes through the
    // reference reach the players that use it.
    auto& settings = *engine.templates().find(GameSettings::kResourceName)->getComponent<GameSettings>();
    settings.MusicVolume = music;
    settings.SFXVolume = sfx;
    return settings;
  }

  // A sound player whose list is filled before it wakes, as a template copy would be.
  AudioPlayer& makePlayer(std::vector<AudioItem> list, engine::Object* parent = nullptr) {
    engine::Object& object = make("SoundPlayer", parent);
    // Being inactive holds back the wake until setActive(true), when the source, its mixer and the
    // list are all in place.
    object.setActive(false);
    auto& source = object.addComponent<engine::AudioSource>();
    source.outputMixer = mixer;
    auto& player = object.addComponent<AudioPlayer>();
    player.AudioList = std::move(list);
    object.setActive(true);
    return player;
  }

  // Looks at the roots of the scene only, so a sound under a parent is not found. The result
  // follows root order, where newer objects come later.
  std::vector<engine::Object*> rootsNamed(const std::string& name) {
    std::vector<engine::Object*> out;
    for (std::size_t i = 0; i < scene().rootCount(); ++i)
      if (scene().root(i).name() == name) out.push_back(&scene().root(i));
    return out;
  }

  std::shared_ptr<engine::AudioMixer> mixer = std::make_shared<engine::AudioMixer>("Effects");
};

TEST_F(SoundTest, WakeRegistersTheLatestPlayerAndTakesTheSettingsVolumes) {
  storeSettings(0.5f, 0.25f);
  AudioPlayer& first = makePlayer({});
  EXPECT_EQ(GlobalAudioPlayer::audioPlayer.get(), &first);
  EXPECT_EQ(first.source.get(), first.object().getComponent<engine::AudioSource>());
  EXPECT_FLOAT_EQ(first.musicVolume, 0.5f);
  EXPECT_FLOAT_EQ(first.sfxVolume, 0.25f);

  AudioPlayer& second = makePlayer({entry("Boom", {AudioClip::make("boom", 1.0f)})});
  // The player that woke last takes over, although the first is still alive.
  EXPECT_EQ(GlobalAudioPlayer::audioPlayer.get(), &second);

  engine::Object::destroy(&second.object());
  frames(1);
  // The handle goes empty and does not fall back to the first player.
  EXPECT_FALSE(GlobalAudioPlayer::audioPlayer) << "a destroyed player is not reachable any more";
  log.clear();
  // With no player this does nothing: no object is made and, unlike an unknown name, nothing is
  // logged.
  GlobalAudioPlayer::PlaySFXAtPosition("Boom", glm::vec3(0.0f), nullptr);
  EXPECT_TRUE(rootsNamed("Boom").empty());
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(SoundTest, WithoutASettingsAssetVolumesStayAtOneAndTheSourceIsLeftAlone) {
  // A stored object of that name that is not a settings asset counts as no asset.
  engine.templates().add(GameSettings::kResourceName, [](engine::Object&) {});
  AudioPlayer& player = makePlayer({entry("Hit", {AudioClip::make("hit", 0.2f)}, 0.5f)});
  // The template is found but has no GameSettings component, so the player treats it as missing.
  EXPECT_FALSE(player.settings);
  EXPECT_FLOAT_EQ(player.musicVolume, 1.0f);
  EXPECT_FLOAT_EQ(player.sfxVolume, 1.0f);
  player.playSFX("Hit");
  frames(3);
  // After three frames the entry's volume is still there: without settings nothing resets the
  // source each frame.
  EXPECT_FLOAT_EQ(player.source->volume, 0.5f);
}

TEST_F(SoundTest, FlatEffectSetsEntryVolumeForItsFrameThenTheSettingsVolumeReturns) {
  GameSettings& settings = storeSettings(1.0f, 0.8f);
  AudioPlayer& player = makePlayer({entry("Hit", {AudioClip::make("hit", 0.2f)}, 0.5f, true)});
  player.playSFX("Hit");
  engine::AudioSource& source = *player.source;
  EXPECT_EQ(source.lastPlayed(), "hit");
  EXPECT_EQ(source.playCount(), 1);
  // Entry volume times settings volume: 0.5 * 0.8 = 0.4.
  EXPECT_FLOAT_EQ(source.volume, 0.4f);
  EXPECT_TRUE(source.loop);
  // The player's frame update writes the plain settings volume back, so the entry's share is gone
  // by the next frame.
  frames(1);
  EXPECT_FLOAT_EQ(source.volume, 0.8f);
  settings.SFXVolume = 0.3f;
  frames(1);
  EXPECT_FLOAT_EQ(source.volume, 0.3f) << "the asset is read every frame";
}

TEST_F(SoundTest, EffectsDrawEachOfThreeClipsUniformly) {
  AudioPlayer& player =
      makePlayer({entry("Step", {AudioClip::make("a", 0.1f), AudioClip::make("b", 0.1f), AudioClip::make("c", 0.1f)})});
  std::map<std::string, int> flat;
  constexpr int kPlays = 3000;
  for (int i = 0; i < kPlays; ++i) {
    player.playSFX("Step");
    ++flat[player.source->lastPlayed()];
  }
  ASSERT_EQ(flat.size(), 3u);
  for (const auto& [clip, count] : flat) {
    // About 1000 of 3000 plays should fall to each clip, with a standard deviation near 26. The
    // limits lie almost six deviations away, so an even draw practically never fails here.
    EXPECT_GT(count, 850) << clip;
    EXPECT_LT(count, 1150) << clip;
  }

  // Positional plays draw the same way.
  std::map<std::string, int> positional;
  // No frame runs before the count, so none of these short one-shots has been removed yet.
  for (int i = 0; i < 300; ++i) player.playSFXAtPosition("Step", glm::vec3(0.0f), nullptr);
  for (engine::Object* sound : rootsNamed("Step")) ++positional[sound->getComponent<engine::AudioSource>()->clip->name];
  ASSERT_EQ(positional.size(), 3u);
  // The mean is 100 with a deviation of about 8, which puts 60 nearly five deviations below it.
  for (const auto& [clip, count] : positional) EXPECT_GT(count, 60) << clip;
}

TEST_F(SoundTest, EveryEntryOfTheNamePlaysAndUnknownNamesAreLogged) {
  AudioPlayer& player =
      makePlayer({entry("Shot", {AudioClip::make("shot1", 0.3f)}), entry("Other", {AudioClip::make("other", 0.3f)}),
                  entry("Shot", {AudioClip::make("shot2", 0.3f)})});
  player.playSFX("Shot");
  // Both matches start on the same source in list order, so the second is the one it reports last.
  EXPECT_EQ(player.source->playCount(), 2);
  EXPECT_EQ(player.source->lastPlayed(), "shot2");

  player.playSFXAtPosition("Shot", glm::vec3(1.0f), nullptr);
  auto sounds = rootsNamed("Shot");
  // Here each match gets an object of its own, so both clips can be seen.
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0]->getComponent<engine::AudioSource>()->clip->name, "shot1");
  EXPECT_EQ(sounds[1]->getComponent<engine::AudioSource>()->clip->name, "shot2");
  EXPECT_FALSE(log.containsPrefix("no sfx found"));

  player.playSFX("shot");
  EXPECT_EQ(log.count("no sfx found with name: shot"), 1) << "names are case-sensitive";
  player.playSFXAtPosition("Missing", glm::vec3(0.0f), nullptr);
  EXPECT_EQ(log.count("no sfx found with name: Missing"), 1);
  // Neither the positional plays nor the unknown names touched the player's own source.
  EXPECT_EQ(player.source->playCount(), 2);

  log.clear();
  player.playMusic("Missing");
  EXPECT_TRUE(log.entries().empty()) << "music logs nothing";
}

TEST_F(SoundTest, PositionalPlaysKeepTheMinimumIntervalInGameTime) {
  AudioPlayer& player = makePlayer({entry("Zap", {AudioClip::make("zap", 0.1f)}, 1.0f, false, 0.5f)});
  // Reports whether a sound was made by comparing the number of objects. No frame runs in between,
  // so an old one-shot cannot vanish and hide a new one.
  auto play = [&] {
    std::size_t before = rootsNamed("Zap").size();
    player.playSFXAtPosition("Zap", glm::vec3(0.0f), nullptr);
    return rootsNamed("Zap").size() > before;
  };
  // The interval counts from the previous play, not from the start of the game.
  EXPECT_LT(engine::Time::time(), 0.5);
  // The clock is still below the interval, so an entry that has never played must not be treated
  // as if it had played at time 0.
  EXPECT_TRUE(play());
  seconds(10.0);
  const double start = engine::Time::time();
  EXPECT_TRUE(play());
  seconds(0.3);
  log.clear();
  EXPECT_FALSE(play());
  // A play held back by the interval is dropped without a word.
  EXPECT_TRUE(log.entries().empty());
  // Now 0.6 s after the last real play but only 0.3 s after the refused one: a refusal must not
  // restart the interval.
  seconds(0.3);
  EXPECT_GE(engine::Time::time() - start, 0.5);
  EXPECT_TRUE(play());
  EXPECT_FLOAT_EQ(player.AudioList[0].lastTimePlayed, static_cast<float>(engine::Time::time()));

  // Flat effects are not limited.
  player.playSFX("Zap");
  player.playSFX("Zap");
  EXPECT_EQ(player.source->playCount(), 2);
}

TEST_F(SoundTest, ALimitedEntryStopsTheWholePlay) {
  AudioPlayer& player = makePlayer({entry("Hit", {AudioClip::make("limited", 0.1f)}, 1.0f, false, 5.0f),
                                    entry("Hit", {AudioClip::make("free", 0.1f)})});
  player.playSFXAtPosition("Hit", glm::vec3(0.0f), nullptr);
  // Neither entry has played before, so both sound.
  EXPECT_EQ(rootsNamed("Hit").size(), 2u);
  frames(1);
  // The first entry is inside its 5 s and ends the search there. Both earlier sounds are still
  // alive after one frame, so a third object would mean that the free entry had been reached.
  player.playSFXAtPosition("Hit", glm::vec3(0.0f), nullptr);
  EXPECT_EQ(rootsNamed("Hit").size(), 2u) << "the later entry of the name is not reached";
}

TEST_F(SoundTest, PositionalSoundObjectIsSetUpUnderItsParent) {
  storeSettings(1.0f, 0.5f);
  engine::Object& holder = make("Holder");
  // The parent is moved and turned so that a position wrongly taken as local would show: the sound
  // has to end up at (1, 2, 3) in the world.
  holder.transform().setPosition(glm::vec3(10.0f, 0.0f, 0.0f));
  holder.transform().setEulerAngles(glm::vec3(0.0f, 90.0f, 0.0f));
  AudioPlayer& player = makePlayer({entry("Engine", {AudioClip::make("engine", 2.0f)}, 0.6f, true)});

  player.playSFXAtPosition("Engine", glm::vec3(1.0f, 2.0f, 3.0f), &holder.transform());
  ASSERT_EQ(holder.childCount(), 1u);
  engine::Object& sound = holder.child(0);
  EXPECT_EQ(sound.name(), "Engine");
  glm::vec3 at = sound.transform().position();
  EXPECT_NEAR(at.x, 1.0f, 1e-4f);
  EXPECT_NEAR(at.y, 2.0f, 1e-4f);
  EXPECT_NEAR(at.z, 3.0f, 1e-4f);
  auto* source = sound.getComponent<engine::AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->clip->name, "engine");
  EXPECT_FLOAT_EQ(source->spatialBlend, 1.0f);
  EXPECT_FLOAT_EQ(source->minDistance, 4.0f);
  // 0.6 from the entry times 0.5 from the settings.
  EXPECT_FLOAT_EQ(source->volume, 0.3f);
  EXPECT_EQ(source->outputMixer, mixer);
  EXPECT_TRUE(source->loop);
  EXPECT_TRUE(source->isPlaying());
  // A loop has no end to wait for, so nothing but the loss of its parent removes it here.
  EXPECT_EQ(sound.getComponent<TimeToLive>(), nullptr);

  // A handle turns empty when its object is destroyed, which a plain pointer could not show.
  engine::Handle<engine::Object> looping = &sound;
  seconds(10.0);
  EXPECT_TRUE(looping) << "a looping sound stays with its parent";
  engine::Object::destroy(&holder);
  frames(1);
  EXPECT_FALSE(looping);
}

TEST_F(SoundTest, OneShotSoundObjectGoesWhenItsClipHasPlayed) {
  AudioPlayer& player = makePlayer({entry("Blast", {AudioClip::make("blast", 2.0f)})});
  player.playSFXAtPosition("Blast", glm::vec3(5.0f, 0.0f, 0.0f), nullptr);
  auto sounds = rootsNamed("Blast");
  ASSERT_EQ(sounds.size(), 1u);
  engine::Handle<engine::Object> sound = sounds[0];
  ASSERT_NE(sound->getComponent<TimeToLive>(), nullptr);
  // The life is the length of the clip. The checks below fall on either side of it, at 1.9 s and
  // 2.1 s.
  EXPECT_FLOAT_EQ(sound->getComponent<TimeToLive>()->LifeTime, 2.0f);
  seconds(1.9);
  EXPECT_TRUE(sound);
  seconds(0.2);
  EXPECT_FALSE(sound);
}

TEST_F(SoundTest, TwoArgumentPlayParentsUnderThePlayersRoot) {
  engine::Object& rig = make("Rig");
  AudioPlayer& player = makePlayer({entry("Beep", {AudioClip::make("beep", 0.5f)})}, &rig);
  player.playSFXAtPosition("Beep", glm::vec3(0.0f));
  // The player's object and the new sound: without a parent argument the sound goes under the top
  // object of the player's hierarchy, not under the player.
  ASSERT_EQ(rig.childCount(), 2u);
  EXPECT_EQ(rig.child(1).name(), "Beep");
}

TEST_F(SoundTest, MusicAddsALoopingObjectAtTheSceneRootEachCall) {
  storeSettings(0.5f, 1.0f);
  engine::Object& rig = make("Rig");
  AudioPlayer& player =
      makePlayer({entry("Music", {AudioClip::make("intro", 30.0f), AudioClip::make("alt", 30.0f)}, 0.8f),
                  entry("Music", {AudioClip::make("theme", 30.0f)}, 0.4f)},
                 &rig);
  // All matches are played in turn on one new source, so it counts two plays and ends with the
  // clip, volume and loop of the last entry. Which of the two clips the first entry draws makes no
  // difference.
  player.playMusic("Music");
  auto tracks = rootsNamed("Music");
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(player.music.get(), tracks[0]);
  auto* source = tracks[0]->getComponent<engine::AudioSource>();
  EXPECT_EQ(source->clip->name, "theme") << "the last match keeps playing";
  EXPECT_EQ(source->playCount(), 2);
  // 0.4 from the last entry times the music volume of 0.5.
  EXPECT_FLOAT_EQ(source->volume, 0.2f);
  EXPECT_TRUE(source->loop);
  EXPECT_EQ(source->outputMixer, player.source->outputMixer) << "music goes through the effects' mixer";
  EXPECT_EQ(source->outputGroup, AudioPlayer::kMusicGroup);
  // Twice the length of the clip, so only a looping source is still playing.
  seconds(60.0);
  EXPECT_TRUE(source->isPlaying());

  player.playMusic("Music");
  tracks = rootsNamed("Music");
  ASSERT_EQ(tracks.size(), 2u);
  EXPECT_EQ(player.music.get(), tracks[1]);
  EXPECT_TRUE(source->isPlaying()) << "earlier music keeps playing";

  // The object is made before the name is looked up, so even an unknown name adds a third one, and
  // `music` then points at a silent source.
  player.playMusic("Nothing");
  EXPECT_EQ(rootsNamed("Music").size(), 3u);
  EXPECT_FALSE(player.music->getComponent<engine::AudioSource>()->isPlaying());
}

TEST_F(SoundTest, EntriesWithoutClipsPlayNothing) {
  AudioPlayer& player = makePlayer({entry("Empty", {}), entry("Music", {})});
  player.playSFX("Empty");
  player.playSFXAtPosition("Empty", glm::vec3(0.0f), nullptr);
  player.playMusic("Music");
  EXPECT_EQ(player.source->playCount(), 0);
  EXPECT_TRUE(rootsNamed("Empty").empty());
  // Music still gets its object; only the play is left out.
  EXPECT_EQ(player.music->getComponent<engine::AudioSource>()->playCount(), 0);
  // The name was found, so an empty clip list is not reported as an unknown sound.
  EXPECT_FALSE(log.containsPrefix("no sfx found"));
}

TEST_F(SoundTest, OneShotWithAMissingClipIsRemovedAtOnce) {
  // One clip that is null, unlike an empty list: the sound object is made all the same, but has no
  // length to live for and is gone within two frames.
  AudioPlayer& player = makePlayer({entry("Hole", {nullptr})});
  player.playSFXAtPosition("Hole", glm::vec3(0.0f), nullptr);
  ASSERT_EQ(rootsNamed("Hole").size(), 1u);
  frames(2);
  EXPECT_TRUE(rootsNamed("Hole").empty());
}

TEST_F(SoundTest, HitSoundOperationsPlayTheirNamesOnTheCurrentPlayer) {
  engine::Object& fighter = make("Fighter");
  auto& hits = fighter.addComponent<HitSounds>();
  // The result says that the operation exists on the object, not that a sound was heard.
  EXPECT_TRUE(fighter.callOperation("Kick")) << "without a sound player a blow is silent";

  AudioPlayer& player = makePlayer(
      {entry("RightPunch", {AudioClip::make("right", 0.2f)}), entry("LeftPunch", {AudioClip::make("left", 0.2f)}),
       entry("Kick", {AudioClip::make("kick", 0.2f)}), entry("Uppercut", {AudioClip::make("upper", 0.2f)})});
  for (const char* operation : {"RightPunch", "LeftPunch", "Kick"}) {
    fighter.callOperation(operation);
    EXPECT_EQ(player.source->lastPlayed(), std::string(operation) == "RightPunch"  ? "right"
                                           : std::string(operation) == "LeftPunch" ? "left"
                                                                                   : "kick");
  }
  // The field holds the name of the entry, so the same operation now plays another sound.
  hits.rightPunch = "Uppercut";
  hits.RightPunch();
  EXPECT_EQ(player.source->lastPlayed(), "upper");
}

TEST_F(SoundTest, PlaySFXOnStartSoundsAtItsObject) {
  makePlayer({entry("Spawn", {AudioClip::make("spawn", 0.5f)})});
  engine::Object& crate = make("Crate");
  crate.transform().setPosition(glm::vec3(3.0f, 1.0f, -2.0f));
  // The name is set after the component is added; this works because it is not read until the
  // first frame.
  crate.addComponent<PlaySFXOnStart>().sfx = "Spawn";
  EXPECT_EQ(crate.childCount(), 0u) << "it plays at start, not at wake";
  frames(1);
  // The sound becomes a child of the crate and moves with it.
  ASSERT_EQ(crate.childCount(), 1u);
  EXPECT_EQ(crate.child(0).name(), "Spawn");
  EXPECT_NEAR(glm::length(crate.child(0).transform().position() - glm::vec3(3.0f, 1.0f, -2.0f)), 0.0f, 1e-4f);

  log.clear();
  engine::Object& silent = make("Silent");
  silent.addComponent<PlaySFXOnStart>();
  frames(1);
  EXPECT_EQ(silent.childCount(), 0u);
  EXPECT_TRUE(log.entries().empty()) << "the empty name is not looked up";
}

TEST_F(SoundTest, TimeToLiveRemovesItsObjectAfterItsLifeEvenWhenSwitchedOff) {
  engine::Object& spark = make("Spark");
  spark.addComponent<TimeToLive>().LifeTime = 1.5f;
  engine::Handle<engine::Object> handle = &spark;
  // Lets the component start its countdown before the object is switched off. About 1.4 s later it
  // is still within its 1.5 s, and 0.2 s more takes it past the end.
  frames(1);
  spark.setActive(false);
  seconds(1.4);
  EXPECT_TRUE(handle);
  seconds(0.2);
  EXPECT_FALSE(handle);

  engine::Object& now = make("Now");
  handle = &now;
  now.addComponent<TimeToLive>().LifeTime = 100.0f;
  // Removes the object at once, however much of the 100 s is left.
  EXPECT_TRUE(now.callOperation("DestroyGO"));
  frames(1);
  EXPECT_FALSE(handle);
}

// LevelInit reads its fields at wake, so it is tested in a loaded scene as a designer would set it up.
class LevelInitTest : public SoundTest {
 protected:
  // The defaults describe a level that creates its player and starts the music. Tests fill the
  // fields by position, so their order matters.
  struct Setup {
    bool playMusic = true;
    bool createAudioPlayer = true;
    bool sceneHasPlayer = false;
  };

  // Can be called again within a test: it registers the template and the scene anew under the same
  // names, loads the level and points `init` at the new component, so pointers into the previous
  // level must not be used afterwards.
  void loadLevel(const Setup& setup) {
    engine.templates().add(LevelInit::kAudioPlayerTemplate, [](engine::Object& root) {
      root.addComponent<engine::AudioSource>();
      root.addComponent<AudioPlayer>().AudioList = {entry("Music", {AudioClip::make("theme", 90.0f)}),
                                                    entry("Calm", {AudioClip::make("calm", 90.0f)})};
    });
    // The setup is captured by value, so the builder does not depend on the caller's object when
    // it runs.
    engine.scenes().registerScene("Level", 1, [setup](engine::Scene& level) {
      if (setup.sceneHasPlayer) {
        engine::Object& own = level.createObject("OwnPlayer");
        own.addComponent<engine::AudioSource>();
        own.addComponent<AudioPlayer>();
      }
      auto& init = level.createObject("LevelInit").addComponent<LevelInit>();
      init.playMusic = setup.playMusic;
      init.createAudioPlayer = setup.createAudioPlayer;
    });
    engine.scenes().loadScene("Level");
    frames(1);
    init = scene().find("LevelInit")->getComponent<LevelInit>();
  }

  LevelInit* init = nullptr;
};

TEST_F(LevelInitTest, CreatesThePlayerAndStartsMusicOneSecondLater) {
  loadLevel({});
  ASSERT_TRUE(init->audioplayer);
  EXPECT_EQ(init->audioplayer->name(), "AudioPlayer");
  EXPECT_EQ(glm::length(init->audioplayer->transform().position()), 0.0f);
  EXPECT_EQ(GlobalAudioPlayer::audioPlayer.get(), init->audioplayer->getComponent<AudioPlayer>());
  // With the frame run while loading this is still short of one second; the next 0.2 s goes past
  // it.
  seconds(0.9);
  EXPECT_TRUE(rootsNamed("Music").empty());
  seconds(0.2);
  auto tracks = rootsNamed("Music");
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(tracks[0]->getComponent<engine::AudioSource>()->lastPlayed(), "theme");
}

TEST_F(LevelInitTest, LeavesPlayerAndMusicAloneUnlessAskedAndNeeded) {
  struct Case {
    const char* what;
    Setup setup;
    std::size_t players;
  };
  for (const Case& c :
       {Case{"creation off, music on", {true, false, false}, 0},
        Case{"scene has its own player", {true, true, true}, 1}, Case{"music off", {false, true, false}, 1}}) {
    SCOPED_TRACE(c.what);
    loadLevel(c.setup);
    // Well past the delay of one second, so music that was going to start would be there by now.
    seconds(2.0);
    std::size_t players = 0;
    for (std::size_t i = 0; i < scene().rootCount(); ++i)
      players += scene().root(i).getComponentsInChildren<AudioPlayer>().size();
    EXPECT_EQ(players, c.players);
    // `audioplayer` is filled only with a player that LevelInit made itself; one belonging to the
    // scene leaves it empty.
    EXPECT_EQ(init->audioplayer.get() != nullptr, c.setup.createAudioPlayer && !c.setup.sceneHasPlayer);
    EXPECT_TRUE(rootsNamed("Music").empty());
  }
}

TEST_F(LevelInitTest, PlayMusicUsesTheConfiguredEntryOnlyForItsOwnPlayer) {
  // Automatic music is off, so the one object found below comes from the direct call.
  loadLevel({false, true, false});
  init->LevelMusic = "Calm";
  init->PlayMusic();
  // The object is called "Music" whichever entry it plays; only the clip tells them apart.
  auto tracks = rootsNamed("Music");
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(tracks[0]->getComponent<engine::AudioSource>()->clip->name, "calm");

  loadLevel({true, true, true});
  // The scene's own player would add a "Music" object even for an unknown name, so finding none
  // shows that it was not asked at all.
  init->PlayMusic();
  EXPECT_TRUE(rootsNamed("Music").empty());
}

TEST_F(LevelInitTest, AppliesTimeScaleAndFrameRateFromTheSettings) {
  // The frame rate is static state shared with other tests, so it is set to a known value here and
  // put back at the end.
  engine::Application::setTargetFrameRate(0);
  loadLevel({false, false, false});
  EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "no asset leaves the clock alone";
  EXPECT_EQ(engine::Application::targetFrameRate(), 0);

  // Stored only after the first load, so the second load is the one that finds it.
  GameSettings& settings = storeSettings(1.0f, 1.0f);
  settings.timeScale = 0.5f;
  settings.framerate = 30;
  loadLevel({false, false, false});
  EXPECT_EQ(init->settings.get(), &settings);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
  EXPECT_EQ(engine::Application::targetFrameRate(), 30);
  engine::Application::setTargetFrameRate(0);
}

TEST_F(SoundTest, StoredTemplatesGiveAScenePlayerAndMusicAtTheSettingsVolume) {
  registerSoundTemplates(engine.templates());
  engine.scenes().registerScene("Level", 1, [](engine::Scene& level) {
    level.createObject("LevelInit").addComponent<LevelInit>().createAudioPlayer = true;
  });
  engine.scenes().loadScene("Level");
  // Long enough for the delayed start of the music.
  seconds(1.2);
  AudioPlayer* player = GlobalAudioPlayer::audioPlayer.get();
  ASSERT_NE(player, nullptr);
  EXPECT_FLOAT_EQ(player->sfxVolume, 0.9f);
  auto tracks = rootsNamed("Music");
  ASSERT_EQ(tracks.size(), 1u);
  auto* music = tracks[0]->getComponent<engine::AudioSource>();
  EXPECT_TRUE(music->isPlaying());
  // Entry volume and settings volume multiplied, 0.385.
  EXPECT_FLOAT_EQ(music->volume, 0.55f * 0.7f);
  for (const char* blow : {"RightPunch", "LeftPunch", "Kick"}) {
    // Cleared for each blow, so a miss is reported under the right name.
    log.clear();
    player->playSFX(blow);
    EXPECT_FALSE(log.containsPrefix("no sfx found")) << blow;
  }
}

}  // namespace
}  // namespace mechshift
