#include "app/session/RunReport.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>

#include "app/session/StateHash.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/ReportRegistry.h"
#include "engine/platform/OutputFile.h"

namespace mechshift::app {

namespace {

// Game values are floats that reach the JSON as doubles: a double that is exactly a float is written as
// the float's shortest spelling read back as a double.
void tidyFloats(nlohmann::ordered_json& value) {
  if (value.is_structured()) {
    for (auto& child : value) tidyFloats(child);
    return;
  }
  if (!value.is_number_float()) return;
  double number = value.get<double>();
  auto asFloat = static_cast<float>(number);
  if (static_cast<double>(asFloat) != number) return;
  char text[32];
  auto printed = std::to_chars(text, text + sizeof text, asFloat);
  std::from_chars(text, printed.ptr, number);
  value = number;
}

}  // namespace

nlohmann::ordered_json RunReport::build(engine::Engine& engine) {
  nlohmann::ordered_json report = nlohmann::ordered_json::object();
  report["activeScene"] = engine.scenes().activeScene().name();
  report["frame"] = engine.clock().frameCount;
  report["timeScale"] = engine.clock().timeScale;
  report["stateHash"] = StateHash::text(StateHash::of(engine));
  report["prefs"] = nlohmann::ordered_json(engine::Prefs::toJson());
  const nlohmann::json sections = engine::ReportRegistry::collect();
  for (const auto& [section, value] : sections.items()) report[section] = nlohmann::ordered_json(value);
  tidyFloats(report);
  return report;
}

void RunReport::write(const std::filesystem::path& file, const nlohmann::ordered_json& report) {
  const std::string text = report.dump(2) + '\n';
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  std::string error;
  // A report named as /dev/stdout, a FIFO or a link is written through, not replaced.
  if (!engine::writeOutputFile(file, {bytes, text.size()}, &error))
    throw std::runtime_error("cannot write report " + file.string() + ": " + error);
}

}  // namespace mechshift::app
