/*
 * Copies the four statistics one to one between a Player, this snapshot and the file record; no
 * value is checked or changed on the way.
 */
#include "game/progression/PlayerData.h"

#include "game/progression/Player.h"

namespace mechshift {

PlayerData::PlayerData(const Player& player)
    : level(player.level), health(player.health), xp(player.xp), stamina(player.stamina) {}

PlayerData PlayerData::fromRecord(const engine::nrbf::PlayerDataRecord& record) {
  PlayerData data;
  data.level = record.level;
  data.health = record.health;
  data.xp = record.xp;
  data.stamina = record.stamina;
  return data;
}

// Filled by position, so the order must follow the record's.
engine::nrbf::PlayerDataRecord PlayerData::toRecord() const { return {level, health, xp, stamina}; }

}  // namespace mechshift
