/*
 * Converts level progress to and from the record used for saving. fromRecord and toRecord carry
 * the same four fields, so a new field has to be added to both or it is lost between saving and
 * loading.
 */
#include "game/progression/LevelData.h"

namespace mechshift {

LevelData::LevelData(std::vector<int> stars, int highScore, std::vector<bool> levels, bool isGameStartedFirstTime)
    : Stars(std::move(stars)),
      highScore(highScore),
      Levels(std::move(levels)),
      IsGameStartedFirstTime(isGameStartedFirstTime) {}

LevelData LevelData::fromRecord(const engine::nrbf::LevelDataRecord& record) {
  return LevelData(record.Stars.value_or(std::vector<std::int32_t>{}), record.highScore,
                   record.Levels.value_or(std::vector<bool>{}), record.IsGameStartedFirstTime);
}

engine::nrbf::LevelDataRecord LevelData::toRecord() const {
  return {std::vector<std::int32_t>(Stars.begin(), Stars.end()), highScore, Levels, IsGameStartedFirstTime};
}

}  // namespace mechshift
