#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace mechshift {

// Checks the level data of a content folder before a run plays it: the level table (levels.json) field
// by field, the level layouts (layouts.json), and that every level's layout places at least as many
// enemies of each kind as the level's targets ask for, so that no level is impossible to win. Each
// problem is one line naming the file, the level, the field and what was expected; none means the data
// can be played.
std::vector<std::string> checkLevelData(const std::filesystem::path& contentFolder, int formCount);

}  // namespace mechshift
