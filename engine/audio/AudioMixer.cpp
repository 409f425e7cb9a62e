/*
 * Keeps decibel parameters by name and turns a group into a linear gain through two lookups, group
 * to parameter and parameter to decibels, repeated on each call so a changed parameter counts at
 * once.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>

namespace engine {

bool AudioMixer::setFloat(std::string_view name, float value) {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) return false;
  it->second = value;
  return true;
}

std::optional<float> AudioMixer::getFloat(std::string_view name) const {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) return std::nullopt;
  return it->second;
}

// Only the parameter's name is stored, so it may be exposed later; until then the gain is 1.
void AudioMixer::bindGroupVolume(std::string group, std::string parameter) {
  if (defaultGroup_.empty()) defaultGroup_ = group;
  groupVolumes_[std::move(group)] = std::move(parameter);
}

float AudioMixer::groupGain(std::string_view group) const {
  auto it = groupVolumes_.find(group.empty() ? std::string_view(defaultGroup_) : group);
  if (it == groupVolumes_.end()) return 1.0f;
  auto decibels = getFloat(it->second);
  return decibels ? decibelsToGain(*decibels) : 1.0f;
}

// For example, -20 dB gives 0.1.
float decibelsToGain(float decibels) { return std::pow(10.0f, decibels / 20.0f); }

}  // namespace engine
