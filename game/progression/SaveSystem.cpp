#include "game/progression/SaveSystem.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/nrbf/SaveFile.h"
#include "engine/platform/nrbf/SaveFormat.h"
#include "game/progression/Player.h"

namespace mechshift {

void SaveSystem::updatePath() { path = (engine::DataDirectory::path() / kFileName).string(); }

void SaveSystem::SavePlayer(const Player& player) {
  updatePath();
  std::string error;
  // Written beside the old file and renamed over it, so a failed save keeps the last good one.
  if (!engine::nrbf::writeFileAtomically(path, engine::nrbf::writePlayerData(PlayerData(player).toRecord()), &error)) {
    engine::Log::error("Save file not written: " + error);
  }
}

std::optional<PlayerData> SaveSystem::LoadPlayer() {
  updatePath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    engine::Log::error("Save file not found in " + path);
    return std::nullopt;
  }
  std::string error;
  const auto bytes = engine::nrbf::readFileBytes(path, &error);
  if (!bytes) {
    engine::Log::error("Save file not read: " + error);
    return std::nullopt;
  }
  const auto record = engine::nrbf::readPlayerData(*bytes, &error);
  if (!record) {
    engine::Log::error("Save file in " + path + " is not a player save: " + error);
    return std::nullopt;
  }
  return PlayerData::fromRecord(*record);
}

}  // namespace mechshift
