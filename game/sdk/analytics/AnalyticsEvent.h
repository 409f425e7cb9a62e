#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace mechshift::sdk {

// Names the analytics service defines itself; the game's own event names are its own business.
inline constexpr const char* kEventLevelStart = "level_start";
inline constexpr const char* kParameterLevelName = "level_name";

// A parameter keeps its type on the wire: a score of 0 is the integer 0, not "0".
struct AnalyticsParameter {
  using Value = std::variant<std::string, std::int64_t, double>;
  std::string name;
  Value value;
};

// One event as it was handed to the client: name, parameters in the order given, the screen current at
// the time and the engine frame it was sent in.
struct AnalyticsEvent {
  std::string name;
  std::vector<AnalyticsParameter> parameters;
  std::string screen;
  long frame = 0;

  // The parameter of that name, or null when the event has none.
  const AnalyticsParameter::Value* parameter(const std::string& parameterName) const;
  // {"level_name": "Level1", "Score": 250}, in the order given.
  nlohmann::ordered_json parametersJson() const;
  // One line of the event file.
  nlohmann::ordered_json toJson() const;
};

}  // namespace mechshift::sdk
