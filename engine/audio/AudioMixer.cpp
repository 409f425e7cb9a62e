#include "engine/audio/AudioMixer.h"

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

}  // namespace engine
