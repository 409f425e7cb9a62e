/*
 * Drives a ClipAnimation through engine frames and checks which clip it reports, how far its time
 * has run and which clip events reached a recorder on the same object. walker() builds that object
 * with three clips and stores the recorder, so a test calls it before touching recorder. The last
 * test builds its own object to follow automatic play through activation.
 */
#include "engine/anim/ClipAnimation.h"
#include "tests/anim/AnimTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::ClipAnimation;
using mechshift::testing::EventRecorder;

class ClipAnimationTest : public mechshift::testing::EngineTest {
 protected:
  ClipAnimation& walker() {
    engine::Object& o = make("Walker");
    recorder = &o.addComponent<EventRecorder>();
    auto& anim = o.addComponent<ClipAnimation>();
    // Without this the first clip added would be the default and start by itself, as the last test
    // shows.
    anim.setPlayAutomatically(false);
    anim.addClip({"idle", 2.0f, true});
    anim.addClip({"walk", 1.0f, true, {{0.5f, "Step"}}});
    // The event sits exactly at the clip's end, so stopping there must not swallow it.
    anim.addClip({"wave", 0.5f, false, {{0.5f, "Hit", 3.0f}}});
    return anim;
  }
  EventRecorder* recorder = nullptr;
};

TEST_F(ClipAnimationTest, PlaysTheNamedClipAndCarriesOnWhenAskedAgain) {
  ClipAnimation& anim = walker();
  EXPECT_FALSE(anim.isPlaying());
  EXPECT_TRUE(anim.play("walk"));
  seconds(0.4);
  // Asked every frame, as a walker does: the clip is not restarted.
  for (int i = 0; i < 12; ++i) {
    anim.play("walk");
    frames(1);
  }
  EXPECT_TRUE(anim.isPlaying("walk"));
  EXPECT_EQ(anim.currentClip(), "walk");
  // 0.4 s plus 12 frames of 1/60 s is 0.6 s; a restart on each play() would keep the time near 0.
  EXPECT_NEAR(anim.time(), 0.6f, 1e-3f);
  EXPECT_EQ(recorder->count("Step"), 1);

  anim.play("idle");
  EXPECT_FALSE(anim.isPlaying("walk"));
  EXPECT_TRUE(anim.isPlaying("idle"));
  EXPECT_EQ(anim.time(), 0.0f);
}

TEST_F(ClipAnimationTest, ClipThatDoesNotLoopStopsAtItsEndAfterItsLastEvent) {
  ClipAnimation& anim = walker();
  anim.play("wave");
  seconds(1.0);
  EXPECT_FALSE(anim.isPlaying());
  EXPECT_EQ(anim.currentClip(), "wave");
  EXPECT_EQ(anim.time(), 0.5f);
  EXPECT_EQ(recorder->arguments, std::vector<float>{3.0f});
  anim.play("wave");  // no longer playing, so it starts over
  seconds(1.0);
  EXPECT_EQ(recorder->arguments.size(), 2u);
}

TEST_F(ClipAnimationTest, LoopingClipFiresItsEventEveryPass) {
  ClipAnimation& anim = walker();
  anim.play("walk");
  seconds(3.0);
  // The passes of the 1 s clip cross the event at 0.5, 1.5 and 2.5 s.
  EXPECT_EQ(recorder->count("Step"), 3);
  EXPECT_TRUE(anim.isPlaying("walk"));
}

TEST_F(ClipAnimationTest, UnknownClipIsLoggedOnceAndLeavesThePlayingOneAlone) {
  ClipAnimation& anim = walker();
  anim.play("walk");
  EXPECT_FALSE(anim.play("run"));
  EXPECT_FALSE(anim.play("run"));
  EXPECT_EQ(log.count("Animation clip 'run' not found on 'Walker'"), 1);
  EXPECT_TRUE(anim.isPlaying("walk"));
}

TEST_F(ClipAnimationTest, DefaultClipPlaysWhenTheObjectComesOnAndStopsWhenItGoesOff) {
  engine::Object& o = make("Door");
  o.setActive(false);
  auto& anim = o.addComponent<ClipAnimation>();
  anim.addClip({"open", 1.0f, false});
  anim.addClip({"close", 1.0f, false});
  EXPECT_EQ(anim.defaultClip(), "open");
  o.setActive(true);
  EXPECT_TRUE(anim.isPlaying("open"));
  o.setActive(false);
  EXPECT_FALSE(anim.isPlaying());
}

}  // namespace
