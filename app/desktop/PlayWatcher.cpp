#include "app/desktop/PlayWatcher.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Find.h"

namespace mechshift::app {

namespace {

float mixerGain(const engine::AudioSource& source) {
  if (!source.outputMixer) return 1.0f;
  auto decibels = source.outputMixer->getFloat(source.loop ? PlayWatcher::kMusicVolume : PlayWatcher::kSoundVolume);
  return decibels ? std::pow(10.0f, *decibels / 20.0f) : 1.0f;
}

}  // namespace

std::vector<PlayRequest> PlayWatcher::collect() {
  std::vector<PlayRequest> requests;
  std::unordered_map<const engine::AudioSource*, Seen> current;
  for (engine::AudioSource* source : engine::Find::objectsOfType<engine::AudioSource>()) {
    // A source seen for the first time has played nothing we have heard yet.
    int heard = 0;
    if (auto it = seen_.find(source); it != seen_.end() && it->second.source.get() == source)
      heard = it->second.playCount;
    if (source->playCount() > heard && source->isPlaying()) {
      float gain = std::clamp(source->volume * mixerGain(*source), 0.0f, 1.0f);
      requests.push_back({source->lastPlayed(), gain, source->loop});
    }
    current[source] = {engine::Handle<engine::AudioSource>(source), source->playCount()};
  }
  // Sources that went away or were switched off are forgotten.
  seen_ = std::move(current);
  return requests;
}

}  // namespace mechshift::app
