// The real mixer heard through OpenAL Soft's loopback device: no sound card, the samples it would play.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AlDevice.h"
#include "engine/audio/AlMixer.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/SoundFile.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kRate = 44100;
constexpr float kStep = 1.0f / 60.0f;
// 44100 divides evenly by 60, so each game step is matched by exactly 735 frames of sound and the
// two clocks do not drift apart.
constexpr int kFramesPerStep = kRate / 60;
constexpr float kPi = 3.14159265358979f;

// A mono sine clip; `hz` is chosen with whole cycles over the clip so a loop of it has no seam.
std::shared_ptr<engine::AudioClip> sineClip(const char* name, float hz, float seconds, float amplitude = 0.5f) {
  auto clip = engine::AudioClip::make(name, seconds);
  clip->sampleRate = kRate;
  clip->channels = 1;
  // A quarter second gives 11025 samples, and 440 Hz fits 110 whole cycles into them, so the last
  // sample leads smoothly into the first.
  clip->samples.resize(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < clip->samples.size(); ++i)
    clip->samples[i] = static_cast<std::int16_t>(amplitude * 32767.0f * std::sin(2.0f * kPi * hz * static_cast<float>(i) / kRate));
  return clip;
}

struct Stereo {
  double left = 0.0, right = 0.0;
  // Averages the power of the two ears, not their levels: equal ears give that same level, while
  // 0.4 in one and 0 in the other give about 0.28.
  double both() const { return std::sqrt((left * left + right * right) / 2.0); }
};

class LoopbackTest : public mechshift::testing::EngineTest {
 protected:
  // Opens the device first, then builds the mixer, then lends it to the audio system as a plain
  // pointer. The voice count is read here, so changing voices later has no effect until this runs
  // again.
  void SetUp() override {
    std::string reason;
    device = engine::AlDevice::openLoopback(kRate, &reason);
    ASSERT_NE(device, nullptr) << reason;
    mixer = std::make_unique<engine::AlMixer>(voices);
    system().setOutput(mixer.get());
    // The listener stands at the origin looking down +Z, so +X is to its right.
    system().setListener([] { return engine::ListenerPose{}; });
    mix = std::make_shared<engine::AudioMixer>("Master");
    mix->exposeParameter("MusicVol", 0.0f);
    mix->exposeParameter("SoundVol", 0.0f);
    mix->bindGroupVolume("SFX", "SoundVol");
    mix->bindGroupVolume("Music", "MusicVol");
  }
  // Undoes the setup backwards: the system lets go of its pointer before the mixer is destroyed,
  // and the mixer goes before the device.
  void TearDown() override {
    system().setOutput(nullptr);
    mixer.reset();
    device.reset();
  }
  engine::AudioSystem& system() { return engine.system<engine::AudioSystem>(); }

  engine::AudioSource& source(const char* name, std::shared_ptr<engine::AudioClip> clip, const char* group,
                              glm::vec3 at = glm::vec3(0.0f)) {
    // Each call makes a new object, even for a name already used, and the source is not started;
    // tests set blend, loop and priority first.
    engine::Object& object = make(name);
    object.transform().setPosition(at);
    auto& s = object.addComponent<engine::AudioSource>();
    s.clip = std::move(clip);
    s.outputMixer = mix;
    s.outputGroup = group;
    return s;
  }

  // Plays `seconds` of frames and returns the stereo samples rendered meanwhile.
  std::vector<std::int16_t> play(double seconds) {
    std::vector<std::int16_t> out;
    // Time is rounded to whole steps: 0.15 seconds is 9 steps and 6615 stereo frames.
    for (long n = std::lround(seconds * 60.0); n > 0; --n) {
      // The step comes before the rendering, so what a test changed has passed through the
      // engine's update before the sound for that step is made.
      engine.step(kStep);
      device->render(kFramesPerStep, out);
    }
    return out;
  }

  static Stereo rms(const std::vector<std::int16_t>& s, std::size_t fromFrame = 0, std::size_t frames = SIZE_MAX) {
    Stereo r;
    // Positions count frames, two samples each. SIZE_MAX stands for the rest of the recording and
    // is kept out of the addition, which would wrap around. An empty range gives zero levels
    // instead of dividing by zero.
    std::size_t end = std::min(s.size() / 2, frames == SIZE_MAX ? SIZE_MAX : fromFrame + frames);
    if (end <= fromFrame) return r;
    for (std::size_t i = fromFrame; i < end; ++i) {
      r.left += double(s[2 * i]) * s[2 * i];
      r.right += double(s[2 * i + 1]) * s[2 * i + 1];
    }
    // Scales the result so that 1.0 is full range; a sine of amplitude 0.5 then measures about
    // 0.35.
    const double n = double(end - fromFrame) * 32768.0 * 32768.0;
    r.left = std::sqrt(r.left / n);
    r.right = std::sqrt(r.right / n);
    return r;
  }

  std::size_t voices = engine::AlMixer::kDefaultVoices;
  std::unique_ptr<engine::AlDevice> device;
  std::unique_ptr<engine::AlMixer> mixer;
  std::shared_ptr<engine::AudioMixer> mix;
};

// Music either held in memory or streamed from its file (as long tracks are).
class MusicLoopTest : public LoopbackTest, public ::testing::WithParamInterface<bool> {
 protected:
  std::shared_ptr<engine::AudioClip> loopClip() {
    // The streamed case writes these same samples to a file, so both cases are held to the same
    // limits.
    auto clip = sineClip("loop", 440.0f, 0.25f);
    if (!GetParam()) return clip;
    std::string error;
    EXPECT_TRUE(engine::SoundFile::writeWav(folder / "loop.wav", kRate, 1, clip->samples, &error)) << error;
    auto& clips = engine.system<engine::AudioClips>();
    // The threshold lies below the clip's 0.25 seconds, which makes this short loop count as a
    // long track. It is set before the clip is loaded.
    clips.setStreamAbove(0.1f);
    clips.setFolders({folder.path()});
    auto streamed = clips.load("loop");
    EXPECT_TRUE(streamed->streamed());
    EXPECT_TRUE(streamed->samples.empty());
    EXPECT_FLOAT_EQ(streamed->length, 0.25f);
    return streamed;
  }
  // Outlives the playback: TearDown drops the mixer before the fixture's members, and with them
  // this folder, are destroyed.
  mechshift::testing::TempDir folder;
};

// Bool() runs each test with false, the clip in memory, and with true, the clip streamed.
INSTANTIATE_TEST_SUITE_P(InMemoryAndStreamed, MusicLoopTest, ::testing::Bool());

TEST_P(MusicLoopTest, MusicLoopsWithoutAGapAndFollowsItsSliderInDecibels) {
  // A quarter-second loop heard for a second: it wraps four times.
  auto& music = source("Music", loopClip(), "Music");
  music.loop = true;
  music.play();
  auto heard = play(1.0);

  // No 5 ms stretch after the first frame falls silent or dips, and no sample jumps as a cut would.
  const std::size_t window = kRate / 200;
  // The first step is left out, so the start of the sound does not lower the reference level. A
  // window is 220 frames, a little over two cycles of the tone, enough for its level to be nearly
  // constant.
  const double steady = rms(heard, kFramesPerStep).both();
  ASSERT_GT(steady, 0.1) << "the music is heard";
  for (std::size_t at = kFramesPerStep; at + window <= heard.size() / 2; at += window)
    ASSERT_GT(rms(heard, at, window).both(), steady * 0.8) << "gap at " << double(at) / kRate << " s";
  // The steepest step of the sine itself, 0.5 × 2π × 440 / 44100 of full range, is about 1027; a
  // fifth more is allowed, giving about 1232.
  const double maxStep = 0.5 * 2.0 * kPi * 440.0 / kRate * 32768.0 * 1.2;
  for (std::size_t i = kFramesPerStep + 1; i < heard.size() / 2; ++i)
    ASSERT_LT(std::abs(heard[2 * i] - heard[2 * (i - 1)]), maxStep) << "click at " << double(i) / kRate << " s";

  // The slider's value is decibels: -12 dB is a quarter of the amplitude, -80 is silence.
  const std::pair<float, double> slider[] = {{-6.0f, 0.501}, {-12.0f, 0.251}, {-80.0f, 0.0001}};
  for (const auto& [db, factor] : slider) {
    mix->setFloat("MusicVol", db);
    // Rendered and thrown away, so the change of volume is over before the level is measured. The
    // factors are 10^(dB / 20): -6 gives 0.501.
    play(0.1);
    double level = rms(play(0.5)).both();
    EXPECT_NEAR(level / steady, factor, 0.02) << db << " dB";
  }
  mix->setFloat("MusicVol", 0.0f);
  mix->setFloat("SoundVol", -80.0f);
  play(0.1);
  EXPECT_NEAR(rms(play(0.3)).both(), steady, 0.02) << "the sound slider leaves the music alone";
}

TEST_F(LoopbackTest, PositionalExplosionIsLouderNearAndPannedToItsSide) {
  auto clip = sineClip("boom", 300.0f, 0.4f);
  // Measures 0.3 seconds of a 0.4 second clip, so the sound does not end inside the measurement.
  // The source is then destroyed and 0.2 seconds rendered unheard, which keeps its remains out of
  // the next position's level.
  auto measure = [&](glm::vec3 at) {
    auto& boom = source("Boom", clip, "SFX", at);
    boom.spatialBlend = 1.0f;
    // The near positions, at 3 units, lie inside this distance and the far one, at 40, well
    // outside it.
    boom.minDistance = 4.0f;
    boom.play();
    Stereo level = rms(play(0.3));
    engine::Object::destroy(&boom.object());
    play(0.2);
    return level;
  };
  const Stereo nearRight = measure({3.0f, 0.0f, 0.0f});
  const Stereo farRight = measure({40.0f, 0.0f, 0.0f});
  const Stereo nearLeft = measure({-3.0f, 0.0f, 0.0f});
  EXPECT_GT(nearRight.both(), farRight.both() * 4.0) << "ten times as far away";
  EXPECT_GT(farRight.both(), 0.0005) << "far is quieter, not gone";
  EXPECT_GT(nearRight.right, nearRight.left * 2.0);
  EXPECT_GT(nearLeft.left, nearLeft.right * 2.0);

  // A flat sound is the same in both ears wherever its object is.
  auto& flat = source("Flat", clip, "SFX", {30.0f, 0.0f, 0.0f});
  flat.play();
  Stereo level = rms(play(0.3));
  EXPECT_NEAR(level.left, level.right, 0.01);
  // Being 30 units away does not weaken it: it keeps more than half the level of the near
  // explosion.
  EXPECT_GT(level.both(), nearRight.both() * 0.5);
}

TEST_F(LoopbackTest, PauseHoldsGameSoundsButNotTheMenuClick) {
  auto& engineHum = source("Jet", sineClip("hum", 200.0f, 0.5f), "SFX", {0.0f, 0.0f, 2.0f});
  engineHum.loop = true;
  engineHum.spatialBlend = 1.0f;
  engineHum.play();
  auto& click = source("Click", sineClip("click", 1000.0f, 0.2f), "SFX");
  click.ignoreListenerPause = true;
  // Taken before the click is played, so this is the hum alone, the level that it must return to.
  const double running = rms(play(0.3)).both();
  ASSERT_GT(running, 0.05);

  // The scale is tiny but not zero, and it must still count as a pause. The sound device goes on
  // rendering at its usual pace.
  engine::Time::setTimeScale(0.00099f);
  play(0.05);
  EXPECT_LT(rms(play(0.3)).both(), 0.001) << "the game's hum holds";
  click.play();
  EXPECT_GT(rms(play(0.15)).both(), 0.05) << "the menu click is heard while paused";
  // Lets the 0.2 second click run out, 0.15 + 0.2 seconds after it began, so that only the hum is
  // measured next.
  play(0.2);

  engine::Time::setTimeScale(1.0f);
  play(0.05);
  EXPECT_NEAR(rms(play(0.3)).both(), running, running * 0.1) << "the hum resumes";
  EXPECT_TRUE(mixer->hears(engineHum));
}

TEST_F(LoopbackTest, ExplosionsBeyondTheVoiceLimitNeverCutTheMusic) {
  // The fixture has already built a mixer with the default number of voices. It is taken down and
  // built again with four; the framework's own TearDown later clears the second one.
  TearDown();
  voices = 4;
  SetUp();
  auto& music = source("Music", sineClip("loop", 440.0f, 0.25f), "Music");
  music.loop = true;
  // A lower number is more important, so 0 puts the music ahead of the blasts.
  music.priority = 0;
  music.play();
  play(0.1);
  std::vector<engine::AudioSource*> blasts;
  for (int i = 0; i < 10; ++i) {
    auto& blast = source("Blast", sineClip("blast", 100.0f + 10.0f * i, 1.0f), "SFX", {float(i), 0.0f, 5.0f});
    blast.spatialBlend = 1.0f;
    blast.play();
    blasts.push_back(&blast);
    // One step between blasts gives each its own starting time. All ten start within a sixth of a
    // second and last a whole second, so none frees its voice by ending.
    play(1.0 / 60.0);
  }
  EXPECT_TRUE(mixer->hears(music));
  // The music holds one voice and the blasts share the other three.
  EXPECT_EQ(mixer->busyVoices(), 4u);
  // The newest blasts took the voices of the oldest.
  EXPECT_TRUE(mixer->hears(*blasts.back()));
  EXPECT_FALSE(mixer->hears(*blasts.front()));

  // A sound less important than everything playing is dropped, not swapped in.
  auto& murmur = source("Murmur", sineClip("murmur", 150.0f, 1.0f), "SFX");
  murmur.priority = 255;
  // With every blast at 10 and the music at 0, the murmur at 255 ranks below all that is playing,
  // and being newest must not help it.
  for (engine::AudioSource* blast : blasts) blast->priority = 10;
  murmur.play();
  play(1.0 / 60.0);
  EXPECT_FALSE(mixer->hears(murmur));
  EXPECT_TRUE(mixer->hears(music));
}

}  // namespace
