#pragma once

#include <vector>

#include "engine/platform/nrbf/Records.h"

namespace mechshift {

class LevelManger;

// The level progress as it is saved in LevelData.dat. The level manager reads and writes the fields
// directly; everything else goes through the accessors.
class LevelData {
 public:
  LevelData(std::vector<int> stars, int highScore, std::vector<bool> levels, bool isGameStartedFirstTime);

  void setStars(std::vector<int> stars) { Stars = std::move(stars); }
  const std::vector<int>& getStars() const { return Stars; }
  void setHighScore(int value) { highScore = value; }
  int getHighScore() const { return highScore; }
  void setLevels(std::vector<bool> levels) { Levels = std::move(levels); }
  const std::vector<bool>& getLevels() const { return Levels; }
  void setIsGameStartedFirstTime(bool value) { IsGameStartedFirstTime = value; }
  bool getIsGameStartedFirstTime() const { return IsGameStartedFirstTime; }

  // A file may hold null arrays (written by other tools); they read as empty ones.
  static LevelData fromRecord(const engine::nrbf::LevelDataRecord& record);
  engine::nrbf::LevelDataRecord toRecord() const;

 private:
  friend class LevelManger;

  std::vector<int> Stars;
  int highScore = 0;
  std::vector<bool> Levels;
  bool IsGameStartedFirstTime = false;
};

}  // namespace mechshift
