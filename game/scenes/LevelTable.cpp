/*
 * Reads the level table into one LevelSpec per entry, replacing bad data with defaults so that the
 * remaining levels can still be used. loadLevelTable walks the list and parseLevel fills each spec
 * through small readers. Mild faults, such as a negative target, are mended in place, while a
 * value of the wrong type or range throws and leaves that whole level at its defaults.
 */
#include "game/scenes/LevelTable.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/JsonFile.h"

namespace mechshift {

namespace {

// Thrown for a number that does not fit; loadLevelTable catches it and puts the message in its
// warning.
struct Malformed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Numbers are read only when they fit: converting 1e300 to an int or a float is undefined, and a file
// may hold anything.
int wholeNumber(const nlohmann::json& object, const char* key, int fallback) {
  const auto found = object.find(key);
  if (found == object.end()) return fallback;
  // Signed and unsigned values are tested apart, as a huge unsigned one could turn negative when
  // read as signed. 3000000000 is refused, and so is 3.0, which is stored as a fraction.
  if (!found->is_number_integer() ||
      (found->is_number_unsigned() ? found->get<std::uint64_t>() > std::uint64_t{INT32_MAX}
                                   : found->get<std::int64_t>() < INT32_MIN || found->get<std::int64_t>() > INT32_MAX))
    throw Malformed(std::string(key) + " is not a whole number of 32 bits");
  return static_cast<int>(found->get<std::int64_t>());
}

float floatNumber(const nlohmann::json& value, const char* what) {
  // Written as a negated <= so that NaN, which fails every comparison, is refused too.
  if (!value.is_number() || !(std::fabs(value.get<double>()) <= std::numeric_limits<float>::max()))
    throw Malformed(std::string(what) + " is not a number in the range of a float");
  return static_cast<float>(value.get<double>());
}

// Targets that are not an object, or lack the key, count as 0 without a warning.
int count(const nlohmann::json& targets, const char* key, std::size_t level) {
  int value = targets.is_object() ? wholeNumber(targets, key, 0) : 0;
  if (value >= 0) return value;
  engine::Log::warning("Level " + std::to_string(level) + ": negative " + key + " target taken as 0");
  return 0;
}

glm::vec3 vec3(const nlohmann::json& value) {
  // A position of the wrong shape becomes the origin, but a bad number inside a list of three
  // throws.
  if (!value.is_array() || value.size() != 3) return glm::vec3(0.0f);
  return {floatNumber(value[0], "position"), floatNumber(value[1], "position"), floatNumber(value[2], "position")};
}

LevelSpec parseLevel(const nlohmann::json& entry, std::size_t number, int formCount) {
  LevelSpec spec;
  spec.desc = entry.value("desc", "");
  spec.playerNo = wholeNumber(entry, "playerNo", 0);
  // Valid forms run from 0 to formCount - 1; with 4 forms, a 4 is replaced by 0.
  if (spec.playerNo < 0 || spec.playerNo >= formCount) {
    engine::Log::warning("Level " + std::to_string(number) + " starts with form " + std::to_string(spec.playerNo) +
                         ", which the character does not have; it starts with form 0");
    spec.playerNo = 0;
  }
  if (const auto start = entry.find("start"); start != entry.end() && start->is_object()) {
    spec.position = vec3(start->value("position", nlohmann::json()));
    if (const auto yaw = start->find("yaw"); yaw != start->end()) spec.yaw = floatNumber(*yaw, "yaw");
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
  const std::shared_ptr<const engine::JsonFile> read = engine::JsonFile::read(file);
  const nlohmann::json& table = read->value;
  const nlohmann::json* levels = &table;
  // The list may be the document itself or sit under "levels".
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
      // An empty spec holds the place, so that specs[i] remains level i + 1 for the entries after
      // it.
      specs.emplace_back();
      continue;
    }
    try {
      specs.push_back(parseLevel(entry, i + 1, formCount));
    } catch (const std::exception& e) {
      engine::Log::warning("Level " + std::to_string(i + 1) + " of " + file.string() + " is malformed (" + e.what() +
                           "); left empty");
      specs.emplace_back();
    }
  }
  return specs;
}

}  // namespace mechshift
