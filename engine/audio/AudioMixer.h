#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A mixer with named output groups and exposed float parameters ("MusicVol", "SoundVol"). Shared by the
// sources routed into it; the output reads the parameters when it mixes. A group's loudness is the
// parameter it is bound to, in decibels (0 is unchanged, -80 is silence).
class AudioMixer {
 public:
  explicit AudioMixer(std::string name = "Master") : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  // Declares a parameter that code may set; setting an undeclared one is refused.
  void exposeParameter(std::string name, float initial = 0.0f) { parameters_[std::move(name)] = initial; }
  bool setFloat(std::string_view name, float value);
  std::optional<float> getFloat(std::string_view name) const;

  // Binds a group's volume to an exposed parameter. Sources name their group; the first group bound is
  // the one for sources that name none.
  void bindGroupVolume(std::string group, std::string parameter);
  // Linear gain of a group (1 for a group with no bound volume).
  float groupGain(std::string_view group) const;

 private:
  std::string name_;
  std::map<std::string, float, std::less<>> parameters_;
  std::map<std::string, std::string, std::less<>> groupVolumes_;
  std::string defaultGroup_;
};

// Decibels to a linear gain factor.
float decibelsToGain(float decibels);

}  // namespace engine
