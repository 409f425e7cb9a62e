#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace mechshift {

// One level as content/levels.json describes it.
struct LevelSpec {
  std::string desc;
  int playerNo = 0;
  glm::vec3 position{0.0f};
  // Heading of the starting form, degrees about +Y.
  float yaw = 0.0f;
  int robots = 0;
  int cars = 0;
  int tanks = 0;
  int jets = 0;
  // Localisation term of the instruction; empty for none.
  std::string instruction;
};

// Reads the level table. Entries that name a form the character does not have start with form 0, and
// negative targets count as 0, each with a warning. A file that cannot be read or holds no levels gives
// an empty table (and an error in the log).
std::vector<LevelSpec> loadLevelTable(const std::filesystem::path& file, int formCount);

}  // namespace mechshift
