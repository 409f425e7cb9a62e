#pragma once

#include "engine/platform/nrbf/Records.h"

namespace mechshift {

class Player;

// The saved statistics of a Player.
class PlayerData {
 public:
  explicit PlayerData(const Player& player);

  // What a read file holds.
  static PlayerData fromRecord(const engine::nrbf::PlayerDataRecord& record);
  engine::nrbf::PlayerDataRecord toRecord() const;

  int level = 0;
  int health = 0;
  int xp = 0;
  float stamina = 0.0f;

 private:
  PlayerData() = default;
};

}  // namespace mechshift
