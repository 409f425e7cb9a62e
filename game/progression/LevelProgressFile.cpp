#include "game/progression/LevelProgressFile.h"

#include "engine/platform/DataDirectory.h"
#include "engine/platform/nrbf/SaveFile.h"
#include "engine/platform/nrbf/SaveFormat.h"

namespace mechshift {

std::filesystem::path LevelProgressFile::path() { return engine::DataDirectory::path() / kFileName; }

std::optional<LevelData> LevelProgressFile::read() {
  const auto bytes = engine::nrbf::readFileBytes(path());
  if (!bytes) return std::nullopt;
  const auto record = engine::nrbf::readLevelData(*bytes);
  if (!record) return std::nullopt;
  return LevelData::fromRecord(*record);
}

bool LevelProgressFile::write(const std::optional<LevelData>& data, std::string* error) {
  const auto bytes = data ? engine::nrbf::writeLevelData(data->toRecord()) : std::vector<std::uint8_t>{};
  return engine::nrbf::writeFileAtomically(path(), bytes, error);
}

}  // namespace mechshift
