// Sounds the playable forms make by themselves: engine loops that follow speed, steps and landings.
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Transform.h"
#include "game/sound/AudioPlayer.h"
#include "game/sound/EngineSound.h"
#include "game/sound/FootstepSounds.h"
#include "game/sound/SoundNames.h"
#include "tests/support/EngineFixture.h"

namespace mechshift {
namespace {

using engine::AudioClip;

// Supplies a sound player with the three entries the forms play by name, and forms that are moved
// frame by frame so that speed can be told from their change of position.
class FormSoundsTest : public testing::EngineTest {
 protected:
  FormSoundsTest() {
    engine::Object& holder = make("SoundPlayer");
    // Kept inactive until the list is filled, so the player wakes with all its entries.
    holder.setActive(false);
    holder.addComponent<engine::AudioSource>();
    auto& player = holder.addComponent<AudioPlayer>();
    for (const char* name : {sounds::kFootstep, sounds::kJump, sounds::kLand}) {
      AudioItem item;
      item.name = name;
      // The clip name is derived from the entry name, which is how played() finds its count.
      item.clip = {AudioClip::make(std::string("clip_") + name, 0.2f)};
      player.AudioList.push_back(item);
    }
    holder.setActive(true);
  }

  engine::Object& form(bool withAnimator) {
    engine::Object& object = make("Form");
    if (withAnimator) {
      auto controller = std::make_shared<engine::AnimatorController>();
      controller->addBool("Fly");
      // Starts true, so a form begins on the ground and not in a jump.
      controller->addBool("Grounded", true);
      controller->addBool("Jump");
      controller->addState("Idle", engine::AnimationClip("idle", 1.0f, true));
      object.addComponent<engine::Animator>(controller);
    }
    return object;
  }

  // Moves the object along +X at `speed` for `seconds`.
  void move(engine::Object& object, float speed, double seconds) {
    // Counts a frame as 1/60 s: 2.5 s are 150 frames, and at speed 4 each moves the object 4/60,
    // 10 units in all. Rounding keeps a product just under a whole number from losing a frame.
    for (long n = std::lround(seconds * 60.0); n > 0; --n) {
      object.transform().setPosition(object.transform().position() + glm::vec3(speed / 60.0f, 0.0f, 0.0f));
      frames(1);
    }
  }

  // Counts plays since the test began, not since the last call. A clip that never played has no
  // entry in the table and counts as 0.
  int played(const std::string& entry) const {
    const auto& plays = const_cast<engine::Engine&>(engine).system<engine::AudioSystem>().plays();
    auto it = plays.find("clip_" + entry);
    return it == plays.end() ? 0 : it->second;
  }
};

TEST_F(FormSoundsTest, EngineLoopRisesWithSpeedAndStopsWithItsForm) {
  engine::Object& jet = form(false);
  auto& sound = jet.addComponent<EngineSound>();
  sound.clipName = sounds::kJetLoop;
  sound.fullSpeed = 40.0f;
  move(jet, 0.0f, 1.0);
  engine::AudioSource* loop = sound.source();
  ASSERT_NE(loop, nullptr);
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_TRUE(loop->loop);
  EXPECT_NEAR(loop->pitch, sound.idlePitch, 0.01f);
  const float idleVolume = loop->volume;

  move(jet, 40.0f, 2.0);
  // Exactly at full speed after two seconds the pitch is close to its top. The next move doubles
  // the speed, and the tighter tolerance there shows that the pitch is held at the top.
  EXPECT_NEAR(loop->pitch, sound.topPitch, 0.02f);
  EXPECT_GT(loop->volume, idleVolume * 2.0f);
  move(jet, 80.0f, 1.0);
  EXPECT_NEAR(loop->pitch, sound.topPitch, 0.001f) << "no higher than its top";

  jet.setActive(false);
  EXPECT_FALSE(loop->isPlaying());
  jet.setActive(true);
  // Six frames are enough for the loop to start again after the form is switched on.
  move(jet, 0.0f, 0.1);
  EXPECT_TRUE(loop->isPlaying()) << "the loop comes back with the form";
}

TEST_F(FormSoundsTest, HoverLoopIsHeardOnlyWhileFlying) {
  engine::Object& robot = form(true);
  auto& hover = robot.addComponent<EngineSound>();
  hover.clipName = sounds::kHoverLoop;
  // Ties the loop to this animator flag, so speed alone does not make it sound.
  hover.whileAnimatorBool = "Fly";
  move(robot, 5.0f, 1.0);
  EXPECT_FALSE(hover.source()->isPlaying()) << "walking makes no jet noise";
  robot.getComponent<engine::Animator>()->setBool("Fly", true);
  move(robot, 5.0f, 1.0);
  EXPECT_TRUE(hover.source()->isPlaying());
  robot.getComponent<engine::Animator>()->setBool("Fly", false);
  // Takes longer than the other moves because the loop fades and does not stop at once.
  move(robot, 5.0f, 2.0);
  EXPECT_FALSE(hover.source()->isPlaying()) << "it fades out after landing";
}

TEST_F(FormSoundsTest, OneStepPerStrideOnTheGroundAndALandingAfterAJump) {
  engine::Object& robot = form(true);
  auto& steps = robot.addComponent<FootstepSounds>();
  move(robot, 0.0f, 0.5);
  EXPECT_EQ(played(sounds::kFootstep), 0) << "standing still";
  move(robot, 4.0f, 2.5);  // 10 m
  // The fraction is dropped: an unfinished stride makes no sound. The 5 expected further down
  // holds only for a stride above 1.67 and up to 2 units.
  EXPECT_EQ(played(sounds::kFootstep), static_cast<int>(10.0f / steps.strideLength));

  auto* anim = robot.getComponent<engine::Animator>();
  anim->setBool("Jump", true);
  anim->setBool("Grounded", false);
  move(robot, 4.0f, 1.0);
  // "Jump" stays true for all 60 frames, yet the sound is played once, when the flag goes up.
  EXPECT_EQ(played(sounds::kJump), 1);
  EXPECT_EQ(played(sounds::kFootstep), 5) << "no steps in the air";
  anim->setBool("Jump", false);
  anim->setBool("Grounded", true);
  move(robot, 0.0f, 0.2);
  // The second spent off the ground is long enough to count as a landing.
  EXPECT_EQ(played(sounds::kLand), 1);

  // A hop shorter than the landing time is no landing.
  anim->setBool("Grounded", false);
  // Six frames in the air, against sixty in the jump above; the landing time lies between the two.
  move(robot, 0.0f, 0.1);
  anim->setBool("Grounded", true);
  move(robot, 0.0f, 0.2);
  EXPECT_EQ(played(sounds::kLand), 1);
}

}  // namespace
}  // namespace mechshift
