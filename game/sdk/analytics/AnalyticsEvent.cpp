/*
 * Looks up an event's parameters and turns events into JSON that keeps the order of insertion.
 */
#include "game/sdk/analytics/AnalyticsEvent.h"

namespace mechshift::sdk {

const AnalyticsParameter::Value* AnalyticsEvent::parameter(const std::string& parameterName) const {
  for (const auto& p : parameters)
    if (p.name == parameterName) return &p.value;
  return nullptr;
}

nlohmann::ordered_json AnalyticsEvent::parametersJson() const {
  // Starting from an object makes an event without parameters give {} rather than null.
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  // Visiting the variant stores each value under its own JSON type.
  for (const auto& p : parameters) std::visit([&](const auto& v) { out[p.name] = v; }, p.value);
  return out;
}

nlohmann::ordered_json AnalyticsEvent::toJson() const {
  nlohmann::ordered_json out;
  out["event"] = name;
  out["params"] = parametersJson();
  out["screen"] = screen;
  out["frame"] = frame;
  return out;
}

}  // namespace mechshift::sdk
