#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace engine {

// Plays clips on its object. Playback is tracked in game time so the game can ask whether a sound is
// still playing; the output backend (none in headless runs) mirrors what is audible.
class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  std::shared_ptr<AudioMixer> outputMixer;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  // 0 plays flat, 1 fully positional.
  float spatialBlend = 0.0f;
  // Positional sources play at full volume up to this distance from the listener.
  float minDistance = 1.0f;

  void play();
  void stop();
  void playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
  bool isPlaying() const;
  // What was started last (the clip or the last one-shot): for tests and the output backend.
  const std::string& lastPlayed() const { return lastPlayed_; }
  int playCount() const { return playCount_; }

  void awake() override;
  void onDisable() override { stop(); }

 private:
  double playingUntil_ = -1.0;
  std::string lastPlayed_;
  int playCount_ = 0;
};

}  // namespace engine
