#pragma once

#include <optional>
#include <string>

#include "game/progression/PlayerData.h"

namespace mechshift {

class Player;

// Keeps a Player's statistics in player.dat in the data directory. Failures never reach the caller:
// they are logged, and a load that fails leaves the player's values alone.
class SaveSystem {
 public:
  SaveSystem() = delete;

  static constexpr const char* kFileName = "player.dat";

  static void SavePlayer(const Player& player);
  static std::optional<PlayerData> LoadPlayer();

 private:
  // Worked out again at every save and load, so a change of data directory is followed.
  static inline std::string path;
  static void updatePath();
};

}  // namespace mechshift
