/*
 * Turns played audio sources into a list of sounds to hear, and clip names into tones, and checks
 * both ends. The watcher tests build sources in a scene, play them, and then call collect(), whose
 * answer depends on the calls before it: a play is reported once and then used up. The tone and
 * device tests need no scene and work on AudioOutput directly.
 */
#include <cmath>

#include "app/desktop/AudioOutput.h"
#include "app/desktop/PlayWatcher.h"
#include "engine/audio/AudioSource.h"
#include "tests/support/EngineFixture.h"

namespace {

using mechshift::app::AudioOutput;
using mechshift::app::PlayWatcher;

class PlayWatcherTest : public mechshift::testing::EngineTest {
 protected:
  // The source comes back idle and without a mixer, so a test sets volume, loop or mixer on it
  // before calling play().
  engine::AudioSource& source(const std::string& name, const std::string& clip, float length = 1.0f) {
    auto& s = make(name).addComponent<engine::AudioSource>();
    s.clip = engine::AudioClip::make(clip, length);
    return s;
  }
  PlayWatcher watcher;
};

TEST_F(PlayWatcherTest, ReportsEachNewPlayOnceWithItsLoudness) {
  auto mixer = std::make_shared<engine::AudioMixer>("Master");
  // Mixer levels are in decibels and become a factor of 10^(dB/20): -20 gives 0.1 and -6 about
  // 0.501.
  mixer->exposeParameter(PlayWatcher::kMusicVolume, -6.0f);
  mixer->exposeParameter(PlayWatcher::kSoundVolume, -20.0f);
  auto& shot = source("Gun", "Shoot");
  shot.outputMixer = mixer;
  shot.volume = 0.5f;
  auto& music = source("Music", "Theme");
  music.outputMixer = mixer;
  music.loop = true;
  auto& plain = source("Plain", "Click");

  EXPECT_TRUE(watcher.collect().empty());
  shot.play();
  music.play();
  // The one-shot's own clip must be reported, not the "Click" set on the source. With no mixer,
  // its gain stays at 1.
  plain.playOneShot(engine::AudioClip::make("Coin", 0.3f), 1.0f);
  auto heard = watcher.collect();
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0].clip, "Shoot");
  EXPECT_NEAR(heard[0].gain, 0.5f * 0.1f, 1e-4f) << "-20 dB of sound volume";
  EXPECT_FALSE(heard[0].music);
  EXPECT_EQ(heard[1].clip, "Theme");
  EXPECT_NEAR(heard[1].gain, std::pow(10.0f, -6.0f / 20.0f), 1e-4f) << "a looping source is music";
  EXPECT_TRUE(heard[1].music);
  EXPECT_EQ(heard[2].clip, "Coin");
  EXPECT_FLOAT_EQ(heard[2].gain, 1.0f);

  EXPECT_TRUE(watcher.collect().empty()) << "still playing is not playing again";
  // Played again while the first play may still be running: a restart has to count as new,
  // although merely going on does not.
  shot.play();
  ASSERT_EQ(watcher.collect().size(), 1u);
}

TEST_F(PlayWatcherTest, SilentOrGoneSourcesAreNotHeard) {
  auto& muted = source("Muted", "Hum");
  muted.volume = 0.0f;
  auto& hidden = source("Hidden", "Beep");
  hidden.object().setActive(false);
  hidden.play();
  auto& stopped = source("Stopped", "Blip");
  stopped.play();
  stopped.stop();
  muted.play();
  auto heard = watcher.collect();
  // The one entry is the muted source: zero volume is still reported, with gain 0, while the
  // inactive and the stopped source are left out.
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].gain, 0.0f);

  // A source that goes and a new one made in its place start from scratch.
  auto& brief = source("Brief", "Pop");
  brief.play();
  // The result is dropped on purpose. It uses up Brief's play, so the calls below tell of nothing
  // but what happens after the removal.
  watcher.collect();
  engine::Object::destroy(&brief.object());
  frames(1);
  EXPECT_TRUE(watcher.collect().empty());
  source("Again", "Pop").play();
  EXPECT_EQ(watcher.collect().size(), 1u);
}

TEST(AudioOutput, EveryClipNameHasItsOwnSteadyTone) {
  float shoot = AudioOutput::toneFrequency("Shoot");
  EXPECT_EQ(shoot, AudioOutput::toneFrequency("Shoot"));
  EXPECT_NE(shoot, AudioOutput::toneFrequency("Explosion"));
  for (const char* name : {"", "Shoot", "Explosion", "ButtonSound", "Theme"}) {
    float f = AudioOutput::toneFrequency(name);
    EXPECT_GE(f, 220.0f);
    EXPECT_LT(f, 880.0f);
  }
  auto samples = AudioOutput::toneSamples(440.0f, false);
  EXPECT_EQ(samples.size(), static_cast<std::size_t>(AudioOutput::kToneSeconds * AudioOutput::kSampleRate));
  EXPECT_EQ(samples.front(), 0) << "starts from silence, without a click";
  EXPECT_LT(std::abs(samples.back()), 500) << "and fades out";
}

TEST(AudioOutput, WithoutASoundDeviceItStaysSilentAndSaysSoOnce) {
  // Capturing starts before the output is made, because the message is counted straight after
  // construction, before anything is played.
  engine::LogCapture log;
  AudioOutput output;
  if (output.active()) {
    EXPECT_FALSE(log.contains("No sound device: the game plays silently"));
  } else {
    EXPECT_EQ(log.count("No sound device: the game plays silently"), 1);
  }
  output.play({"Shoot", 1.0f, false});  // harmless either way
}

}  // namespace
