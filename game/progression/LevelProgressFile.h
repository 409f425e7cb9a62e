#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "game/progression/LevelData.h"

namespace mechshift {

// LevelData.dat in the data directory, kept with a backup of the previous good file (see engine::SaveSlot).
class LevelProgressFile {
 public:
  static constexpr const char* kFileName = "LevelData.dat";

  static std::filesystem::path path();
  // The record in the file, or nothing when there is no file or no good copy of it. A damaged file is
  // moved aside (with a warning) and the backup taken in its place when it is good.
  static std::optional<LevelData> read();
  // Replaces the file whole, so a crash mid-save leaves the previous progress; no record writes an empty
  // file. False, with the reason in `error`, when the file could not be replaced.
  static bool write(const std::optional<LevelData>& data, std::string* error = nullptr);
};

}  // namespace mechshift
