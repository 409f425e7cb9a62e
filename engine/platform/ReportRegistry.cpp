/*
 * Keeps named producers in one process-wide list and runs them at collection time, so sections
 * show the state of that moment.
 */
#include "engine/platform/ReportRegistry.h"

#include <algorithm>

namespace engine {

std::vector<ReportRegistry::Entry>& ReportRegistry::entries() {
  static std::vector<Entry> list;
  return list;
}

void ReportRegistry::add(std::string section, Producer producer) {
  // Adding a name again replaces its producer.
  remove(section);
  entries().push_back({std::move(section), std::move(producer)});
}

void ReportRegistry::remove(const std::string& section) {
  auto& list = entries();
  list.erase(std::remove_if(list.begin(), list.end(), [&](const Entry& e) { return e.section == section; }), list.end());
}

nlohmann::json ReportRegistry::collect() {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& entry : entries()) {
    // A producer must not add or remove sections, as that would invalidate this loop.
    nlohmann::json value = entry.producer();
    if (!value.is_null()) out[entry.section] = std::move(value);
  }
  return out;
}

}  // namespace engine
