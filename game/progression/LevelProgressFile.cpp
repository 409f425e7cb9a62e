/*
 * Turns level progress into bytes and back, and leaves the handling of the file itself to a save
 * slot. The slot is given the record reader as its test of a good file, so a copy it accepts is
 * one that read can decode.
 */
#include "game/progression/LevelProgressFile.h"

#include "engine/platform/DataDirectory.h"
#include "engine/platform/SaveSlot.h"
#include "engine/platform/nrbf/SaveFormat.h"

namespace mechshift {

namespace {

// Made afresh for each call, so the path follows the data directory.
engine::SaveSlot slot() {
  return engine::SaveSlot(LevelProgressFile::path(), [](std::span<const std::uint8_t> bytes, std::string* why) {
    return engine::nrbf::readLevelData(bytes, why).has_value();
  });
}

}  // namespace

std::filesystem::path LevelProgressFile::path() { return engine::DataDirectory::path() / kFileName; }

std::optional<LevelData> LevelProgressFile::read() {
  const auto bytes = slot().load();
  if (!bytes) return std::nullopt;
  const auto record = engine::nrbf::readLevelData(*bytes);
  if (!record) return std::nullopt;
  return LevelData::fromRecord(*record);
}

bool LevelProgressFile::write(const std::optional<LevelData>& data, std::string* error) {
  const auto bytes = data ? engine::nrbf::writeLevelData(data->toRecord()) : std::vector<std::uint8_t>{};
  return slot().save(bytes, error);
}

}  // namespace mechshift
