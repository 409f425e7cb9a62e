#include "game/progression/SaveSystem.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/SaveSlot.h"
#include "engine/platform/nrbf/SaveFormat.h"
#include "game/progression/Player.h"

namespace mechshift {

namespace {

engine::SaveSlot slot(const std::string& path) {
  return engine::SaveSlot(path, [](std::span<const std::uint8_t> bytes, std::string* why) {
    return engine::nrbf::readPlayerData(bytes, why).has_value();
  });
}

}  // namespace

void SaveSystem::updatePath() { path = (engine::DataDirectory::path() / kFileName).string(); }

void SaveSystem::SavePlayer(const Player& player) {
  updatePath();
  std::string error;
  // Written beside the old file and renamed over it, so a failed save keeps the last good one.
  if (!slot(path).save(engine::nrbf::writePlayerData(PlayerData(player).toRecord()), &error)) {
    // The save slot has reported the failure (once a run); this line is for the log file.
    engine::Log::debug("Save file not written: " + error);
  }
}

std::optional<PlayerData> SaveSystem::LoadPlayer() {
  updatePath();
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
    engine::Log::error("Save file not found in " + path);
    return std::nullopt;
  }
  // A damaged file is moved aside and its backup used, with a warning; no good copy reads as nothing.
  const auto bytes = slot(path).load();
  if (!bytes) return std::nullopt;
  const auto record = engine::nrbf::readPlayerData(*bytes);
  if (!record) return std::nullopt;
  return PlayerData::fromRecord(*record);
}

}  // namespace mechshift
