#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A mixer with named output groups and exposed float parameters ("MusicVol", "SoundVol"). Shared by the
// sources routed into it; the output backend reads the parameters when it mixes.
class AudioMixer {
 public:
  explicit AudioMixer(std::string name = "Master") : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  // Declares a parameter that code may set; setting an undeclared one is refused.
  void exposeParameter(std::string name, float initial = 0.0f) { parameters_[std::move(name)] = initial; }
  bool setFloat(std::string_view name, float value);
  std::optional<float> getFloat(std::string_view name) const;

 private:
  std::string name_;
  std::map<std::string, float, std::less<>> parameters_;
};

}  // namespace engine
