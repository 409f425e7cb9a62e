#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace engine {

// Plays clips on its object. Playback is tracked in game time so the game can ask whether a sound is
// still playing; the output (none in headless runs) follows what the sources started and stopped.
class AudioSource : public Component {
 public:
  // What a source started: the output picks these up by their running number (playCount).
  struct Start {
    std::shared_ptr<AudioClip> clip;
    float volumeScale = 1.0f;
    bool oneShot = false;
  };
  // Most recent starts kept for the output; more starts in one frame than this are not heard.
  static constexpr int kKeptStarts = 8;
  // 0 is the most important; when voices run out, the least important sound gives way.
  static constexpr int kDefaultPriority = 128;

  std::shared_ptr<AudioClip> clip;
  std::shared_ptr<AudioMixer> outputMixer;
  // The group of outputMixer this source plays into; empty is the mixer's first group.
  std::string outputGroup;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  // 0 plays flat, 1 fully positional.
  float spatialBlend = 0.0f;
  // Positional sources play at full volume up to this distance from the listener, then fade with the
  // inverse of the distance until maxDistance.
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  int priority = kDefaultPriority;
  // Menu sounds keep playing while the game is paused.
  bool ignoreListenerPause = false;

  void play();
  void stop();
  void playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
  bool isPlaying() const;
  // What was started last (the clip or the last one-shot): for tests and reports.
  const std::string& lastPlayed() const { return lastPlayed_; }
  int playCount() const { return playCount_; }
  int stopCount() const { return stopCount_; }
  // The start numbered `count` (1 is the first), if it is still kept.
  const Start* startNumber(int count) const;

  void awake() override;
  void onDisable() override { stop(); }

 private:
  void record(const std::shared_ptr<AudioClip>& started, float volumeScale, bool oneShot);

  friend class AudioSystem;

  double playingUntil_ = -1.0;
  std::string lastPlayed_;
  int playCount_ = 0;
  // Starts up to this number have been handed to the audio system's output.
  int heardCount_ = 0;
  int stopCount_ = 0;
  std::array<Start, kKeptStarts> starts_;
};

}  // namespace engine
