#pragma once

#include <filesystem>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace mechshift::app {

// The JSON snapshot a run leaves behind: {"activeScene", "frame", "timeScale", "stateHash" (StateHash),
// "prefs": {every key},
// then every section of engine::ReportRegistry}. Floats are written with the shortest text that reads
// back as the same float (0.1, not 0.10000000149011612), so reports are readable and compare exactly.
class RunReport {
 public:
  static nlohmann::ordered_json build(engine::Engine& engine);
  // Writes crash-safely (temporary file, then rename); a device, FIFO or link is written through in
  // place (see engine::writeOutputFile). Throws std::runtime_error on failure.
  static void write(const std::filesystem::path& file, const nlohmann::ordered_json& report);
};

}  // namespace mechshift::app
