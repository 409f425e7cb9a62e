#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace engine::nrbf {

// The two save records, member for member as the platform's formatter stores them (names included, since
// the file spells them out). LevelManger and SaveSystem map their state onto these.
struct LevelDataRecord {
  std::optional<std::vector<std::int32_t>> Stars;
  std::int32_t highScore = 0;
  std::optional<std::vector<bool>> Levels;
  bool IsGameStartedFirstTime = false;

  bool operator==(const LevelDataRecord&) const = default;
};

struct PlayerDataRecord {
  std::int32_t level = 0;
  std::int32_t health = 0;
  std::int32_t xp = 0;
  float stamina = 0.0f;

  bool operator==(const PlayerDataRecord&) const = default;
};

using SaveRecord = std::variant<LevelDataRecord, PlayerDataRecord>;

}  // namespace engine::nrbf
