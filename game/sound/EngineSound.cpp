/*
 * Drives a looping sound on a child object from two values kept between frames: a smoothed speed,
 * measured from the distance moved since the last frame, and a presence from 0 to 1 that follows
 * the animator condition. Enabling only clears a flag; the next update then sets both values
 * afresh, so a move made while disabled is not heard as speed.
 */
#include "game/sound/EngineSound.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClips.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/sound/AudioPlayer.h"
#include "game/sound/GlobalAudioPlayer.h"

namespace mechshift {

namespace {

// The form's own source belongs to its health (a hit stops what plays there), so the loop has its own.
constexpr const char* kChildName = "EngineSound";
constexpr float kMinDistance = 6.0f;

}  // namespace

void EngineSound::awake() {
  engine::Object& holder = object().scene().createObject(kChildName, &object());
  auto& loop = holder.addComponent<engine::AudioSource>();
  loop.clip = engine::AudioClips::get(clipName);
  loop.loop = true;
  loop.spatialBlend = 1.0f;
  loop.minDistance = kMinDistance;
  loop.outputGroup = AudioPlayer::kEffectsGroup;
  source_ = loop;
}

bool EngineSound::wanted() const {
  if (whileAnimatorBool.empty()) return true;
  const engine::Animator* anim = object().getComponent<engine::Animator>();
  // A missing animator or an unknown parameter counts as off, which keeps the loop silent.
  return anim && anim->hasParameter(whileAnimatorBool) && anim->getBool(whileAnimatorBool);
}

void EngineSound::onEnable() { primed_ = false; }

void EngineSound::update() {
  engine::AudioSource* loop = source_.get();
  if (!loop) return;
  const float dt = engine::Time::deltaTime();
  const glm::vec3 now = transform().position();
  if (!primed_) {
    primed_ = true;
    speed_ = 0.0f;
    presence_ = wanted() ? 1.0f : 0.0f;
  } else if (dt > 0.0f) {
    // Closes part of the gap to the measured speed: with response 4 and a 0.02 s frame, 8% of it.
    // The cap at 1 keeps a long frame from overshooting.
    speed_ += (glm::length(now - last_) / dt - speed_) * std::min(1.0f, dt * response);
    const float fade = dt / std::max(fadeTime, 0.01f);
    presence_ = std::clamp(presence_ + (wanted() ? fade : -fade), 0.0f, 1.0f);
  }
  last_ = now;

  // At 20 units per second with the default fields k is 0.5, giving volume 0.625 before the
  // player's factor and pitch 1.15.
  const float k = std::clamp(speed_ / std::max(fullSpeed, 0.01f), 0.0f, 1.0f);
  float volume = idleVolume + (topVolume - idleVolume) * k;
  if (const AudioPlayer* player = GlobalAudioPlayer::audioPlayer.get()) volume *= player->sfxVolume;
  loop->volume = volume * presence_;
  loop->pitch = idlePitch + (topPitch - idlePitch) * k;
  const bool audible = presence_ > 0.0f;
  if (audible && !loop->isPlaying()) loop->play();
  if (!audible && loop->isPlaying()) loop->stop();
}

}  // namespace mechshift
