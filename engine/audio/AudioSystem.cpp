#include "engine/audio/AudioSystem.h"

#include "engine/audio/AlMixer.h"
#include "engine/core/Find.h"
#include "engine/core/Time.h"

namespace engine {

bool AudioSystem::gamePaused() { return Time::timeScale() < kPausedTimeScale; }

std::vector<StartedSound> AudioSystem::collect() {
  std::vector<StartedSound> started;
  std::unordered_map<const AudioSource*, std::pair<Handle<AudioSource>, int>> current;
  for (AudioSource* source : Find::objectsOfType<AudioSource>()) {
    // A source seen for the first time has played nothing we have heard yet.
    int heard = 0;
    if (auto it = heard_.find(source); it != heard_.end() && it->second.first.get() == source) heard = it->second.second;
    // What was started and stopped again before anyone listened is not heard.
    if (source->isPlaying()) {
      for (int n = heard + 1; n <= source->playCount(); ++n)
        if (const AudioSource::Start* start = source->startNumber(n)) started.push_back({Handle<AudioSource>(source), *start});
    }
    current[source] = {Handle<AudioSource>(source), source->playCount()};
  }
  heard_ = std::move(current);
  return started;
}

void AudioSystem::render() {
  std::vector<StartedSound> started = collect();
  for (const StartedSound& s : started) ++plays_[s.start.clip->name];
  if (output_) output_->mix(started, listener_ ? listener_() : ListenerPose{}, gamePaused(), defaultMixer_.get());
}

}  // namespace engine
