/*
 * Collects the starts of each frame, counts them by clip name and passes them to the output if one
 * is set. collect() refills a member vector, so its result holds only until the next call.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AlMixer.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace engine {

bool AudioSystem::gamePaused() { return Time::timeScale() < kPausedTimeScale; }

const std::vector<StartedSound>& AudioSystem::collect() {
  started_.clear();
  for (const Handle<AudioSource>& handle : startedSources_) {
    AudioSource* source = handle.get();
    // Sources on inactive objects are not heard.
    if (!source || !source->object().activeInHierarchy()) continue;
    // What was started and stopped again before anyone listened is not heard.
    if (source->isPlaying())
      for (int n = source->heardCount_ + 1; n <= source->playCount(); ++n)
        if (const AudioSource::Start* start = source->startNumber(n)) started_.push_back({handle, *start});
    // A source that started twice is queued twice; moving the mark here makes its second visit add
    // nothing, so no start is delivered double.
    source->heardCount_ = source->playCount();
  }
  startedSources_.clear();
  return started_;
}

void AudioSystem::render() {
  const std::vector<StartedSound>& started = collect();
  for (const StartedSound& s : started) ++plays_[s.start.clip->name];
  if (output_) output_->mix(started, listener_ ? listener_() : ListenerPose{}, gamePaused(), defaultMixer_.get());
}

}  // namespace engine
