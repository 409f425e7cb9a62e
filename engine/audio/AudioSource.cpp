/*
 * Tracks playback as an end time on the game clock and logs starts in a small ring that the audio
 * system reads by number. Playing records the start first, which also queues this source with the
 * audio system, and then sets the end time.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <limits>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {

void AudioSource::awake() {
  if (playOnAwake && clip) play();
}

void AudioSource::record(const std::shared_ptr<AudioClip>& started, float volumeScale, bool oneShot) {
  lastPlayed_ = started->name;
  ++playCount_;
  starts_[static_cast<std::size_t>(playCount_ % kKeptStarts)] = {started, volumeScale, oneShot};
  Engine::current().system<AudioSystem>().noteStart(*this);
}

// With 10 starts and 8 slots, numbers 3 to 10 remain; start 9 sits in slot 1.
const AudioSource::Start* AudioSource::startNumber(int count) const {
  if (count < 1 || count > playCount_ || count <= playCount_ - kKeptStarts) return nullptr;
  return &starts_[static_cast<std::size_t>(count % kKeptStarts)];
}

void AudioSource::play() {
  if (!clip) return;
  record(clip, 1.0f, false);
  playingUntil_ = loop ? std::numeric_limits<double>::infinity()
                       : Time::time() + clip->length / std::max(pitch, 0.01f);
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot) return;
  record(oneShot, volumeScale, true);
  // A short one-shot must not cut down the time left of a longer sound.
  playingUntil_ = std::max(playingUntil_, Time::time() + oneShot->length / std::max(pitch, 0.01f));
}

void AudioSource::stop() {
  if (playingUntil_ >= 0.0) ++stopCount_;
  playingUntil_ = -1.0;
}

bool AudioSource::isPlaying() const { return isActiveAndEnabled() && Time::time() < playingUntil_; }

}  // namespace engine
