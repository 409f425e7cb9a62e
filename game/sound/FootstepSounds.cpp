/*
 * Turns animator state and movement into one-off sounds by comparing each frame with the one
 * before. Jumps sound on the rising edge of the bool, landings when enough air time has built up,
 * steps when the ground distance fills a stride.
 */
#include "game/sound/FootstepSounds.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/sound/GlobalAudioPlayer.h"
#include "game/sound/SoundNames.h"

namespace mechshift {

void FootstepSounds::onEnable() { primed_ = false; }

void FootstepSounds::update() {
  const engine::Animator* anim = object().getComponent<engine::Animator>();
  if (!anim) return;
  const glm::vec3 now = transform().position();
  // An animator without this parameter counts as standing on the ground.
  const bool grounded = !anim->hasParameter("Grounded") || anim->getBool("Grounded");
  const bool jumping = anim->hasParameter("Jump") && anim->getBool("Jump");
  if (!primed_) {
    primed_ = true;
    last_ = now;
    travelled_ = 0.0f;
    airTime_ = 0.0f;
    wasJumping_ = jumping;
    return;
  }

  if (jumping && !wasJumping_) GlobalAudioPlayer::PlaySFXAtPosition(sounds::kJump, now, &transform());
  wasJumping_ = jumping;

  if (!grounded) {
    airTime_ += engine::Time::deltaTime();
    travelled_ = 0.0f;
  } else {
    if (airTime_ >= minAirTime) GlobalAudioPlayer::PlaySFXAtPosition(sounds::kLand, now, &transform());
    airTime_ = 0.0f;
    glm::vec3 step = now - last_;
    // Height is dropped, so only horizontal movement adds to the stride.
    step.y = 0.0f;
    travelled_ += glm::length(step);
    if (travelled_ >= strideLength) {
      // The remainder carries over: 2.0 travelled with a stride of 1.8 leaves 0.2 for the next
      // step.
      travelled_ -= strideLength;
      GlobalAudioPlayer::PlaySFXAtPosition(sounds::kFootstep, now, &transform());
    }
  }
  last_ = now;
}

}  // namespace mechshift
