/*
 * Checks the mixer's exposed parameters on their own, then how long a source counts as playing as
 * engine time passes. The second test reuses one source, so its play count carries over from the
 * single shot to the loop.
 */
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "tests/support/EngineFixture.h"

namespace {

using mechshift::testing::EngineTest;

TEST(AudioMixerTest, OnlyExposedParametersCanBeSet) {
  engine::AudioMixer mixer;
  mixer.exposeParameter("MusicVol");
  EXPECT_TRUE(mixer.setFloat("MusicVol", -20.0f));
  EXPECT_EQ(mixer.getFloat("MusicVol"), -20.0f);
  EXPECT_FALSE(mixer.setFloat("Unknown", 1.0f));
  EXPECT_FALSE(mixer.getFloat("Unknown").has_value());
}

TEST_F(EngineTest, SourcePlaysForTheClipLengthUnlessLoopingOrStopped) {
  auto& source = make("speaker").addComponent<engine::AudioSource>();
  source.clip = engine::AudioClip::make("click", 0.5f);
  source.play();
  EXPECT_TRUE(source.isPlaying());
  // 0.6 seconds outlasts the 0.5 second clip.
  seconds(0.6);
  EXPECT_FALSE(source.isPlaying());

  source.loop = true;
  source.play();
  // Ten clip lengths pass, so only looping can keep it playing.
  seconds(5.0);
  EXPECT_TRUE(source.isPlaying());
  source.object().setActive(false);
  source.object().setActive(true);
  EXPECT_FALSE(source.isPlaying()) << "deactivation stops the sound";
  // Two calls to play, two counts: neither the loop's repeats nor switching the object back on
  // adds one.
  EXPECT_EQ(source.playCount(), 2);
}

}  // namespace
