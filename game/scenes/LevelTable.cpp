#include "game/scenes/LevelTable.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace mechshift {

namespace {

int count(const nlohmann::json& targets, const char* key, std::size_t level) {
  int value = targets.is_object() ? targets.value(key, 0) : 0;
  if (value >= 0) return value;
  engine::Log::warning("Level " + std::to_string(level) + ": negative " + key + " target taken as 0");
  return 0;
}

glm::vec3 vec3(const nlohmann::json& value) {
  if (!value.is_array() || value.size() != 3) return glm::vec3(0.0f);
  return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
}

LevelSpec parseLevel(const nlohmann::json& entry, std::size_t number, int formCount) {
  LevelSpec spec;
  spec.desc = entry.value("desc", "");
  spec.playerNo = entry.value("playerNo", 0);
  if (spec.playerNo < 0 || spec.playerNo >= formCount) {
    engine::Log::warning("Level " + std::to_string(number) + " starts with form " + std::to_string(spec.playerNo) +
                         ", which the character does not have; it starts with form 0");
    spec.playerNo = 0;
  }
  if (const auto start = entry.find("start"); start != entry.end() && start->is_object()) {
    spec.position = vec3(start->value("position", nlohmann::json()));
    spec.yaw = start->value("yaw", 0.0f);
  }
  const nlohmann::json targets = entry.value("targets", nlohmann::json::object());
  spec.robots = count(targets, "robots", number);
  spec.cars = count(targets, "cars", number);
  spec.tanks = count(targets, "tanks", number);
  spec.jets = count(targets, "jets", number);
  spec.instruction = entry.value("instruction", "");
  return spec;
}

}  // namespace

std::vector<LevelSpec> loadLevelTable(const std::filesystem::path& file, int formCount) {
  std::ifstream in(file);
  const nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
  const nlohmann::json* levels = &table;
  if (table.is_object() && table.contains("levels")) levels = &table["levels"];
  if (!levels->is_array() || levels->empty()) {
    engine::Log::error("No level table in " + file.string());
    return {};
  }
  std::vector<LevelSpec> specs;
  for (std::size_t i = 0; i < levels->size(); ++i) {
    const nlohmann::json& entry = (*levels)[i];
    if (!entry.is_object()) {
      engine::Log::warning("Level " + std::to_string(i + 1) + " of " + file.string() + " is not an object; left empty");
      specs.emplace_back();
      continue;
    }
    try {
      specs.push_back(parseLevel(entry, i + 1, formCount));
    } catch (const nlohmann::json::exception& e) {
      engine::Log::warning("Level " + std::to_string(i + 1) + " of " + file.string() + " is malformed (" + e.what() +
                           "); left empty");
      specs.emplace_back();
    }
  }
  return specs;
}

}  // namespace mechshift
