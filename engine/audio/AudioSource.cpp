#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <limits>

#include "engine/core/Time.h"

namespace engine {

void AudioSource::awake() {
  if (playOnAwake && clip) play();
}

void AudioSource::play() {
  if (!clip) return;
  lastPlayed_ = clip->name;
  ++playCount_;
  playingUntil_ = loop ? std::numeric_limits<double>::infinity()
                       : Time::time() + clip->length / std::max(pitch, 0.01f);
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& oneShot, float /*volumeScale*/) {
  if (!oneShot) return;
  lastPlayed_ = oneShot->name;
  ++playCount_;
  playingUntil_ = std::max(playingUntil_, Time::time() + oneShot->length / std::max(pitch, 0.01f));
}

void AudioSource::stop() { playingUntil_ = -1.0; }

bool AudioSource::isPlaying() const { return isActiveAndEnabled() && Time::time() < playingUntil_; }

}  // namespace engine
