#include "game/progression/LevelProgressFile.h"

#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/nrbf/SaveFile.h"
#include "engine/platform/nrbf/SaveFormat.h"

namespace mechshift {

std::filesystem::path LevelProgressFile::path() { return engine::DataDirectory::path() / kFileName; }

std::optional<LevelData> LevelProgressFile::read() {
  const auto bytes = engine::nrbf::readFileBytes(path());
  // An empty file is what a save without progress writes.
  if (!bytes || bytes->empty()) return std::nullopt;
  std::string error;
  const auto record = engine::nrbf::readLevelData(*bytes, &error);
  if (!record) {
    // The player would otherwise just find their progress gone; the next save replaces the file.
    engine::Log::warning("Level progress " + path().string() + " is damaged (" + error + "); starting from no progress");
    return std::nullopt;
  }
  return LevelData::fromRecord(*record);
}

bool LevelProgressFile::write(const std::optional<LevelData>& data, std::string* error) {
  const auto bytes = data ? engine::nrbf::writeLevelData(data->toRecord()) : std::vector<std::uint8_t>{};
  return engine::nrbf::writeFileAtomically(path(), bytes, error);
}

}  // namespace mechshift
