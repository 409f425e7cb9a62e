#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/progression/LevelData.h"

namespace mechshift {

// Owns the player's level progress for the whole run: which levels are open, the stars earned, the high
// score and the first-start flag. It lives in the level-selection scene, survives every later load as a
// singleton, writes LevelData.dat after every change and builds the level buttons.
class LevelManger : public engine::Component {
 public:
  // Remembers across runs that this installation's first wake has opened every level.
  static constexpr const char* kAllLevelsOpenedKey = "AllLevelsOpened";
  // Written by the level buttons: the number of the level last started from level selection.
  static constexpr const char* kCompleteKey = "Complete";

  static inline engine::Handle<LevelManger> ins;

  std::optional<LevelData> data;
  int TotalLevels = 1;
  engine::Handle<engine::Object> parentFirst;
  // A template carrying a Levels component.
  engine::Handle<engine::Object> IconPrefab;
  std::vector<int> Stars;
  int highScore = 0;
  std::vector<bool> Levels;
  bool IsGameStartedFirstTime = false;
  int currentLevel = 0;
  bool zigzag = false;
  bool icons = false;
  // Sprite names of the icons layout, one per level.
  std::vector<std::string> icon;

  void awake() override;

  void MakeSingleton();
  void InitializeLevel();
  void InitializeIcon();
  void InitializVariables();
  void Load();
  void Save();
  void LevelCompleted(int star);
  void Completed(int star);
  void Reset();
  void MainMenu();

  // What a button shows for a level number. The stored arrays may be shorter than TotalLevels (a file
  // from a version with fewer levels): a level past their end is locked with no stars, except that
  // level 1 is always open.
  bool isUnlocked(int levelNumber) const;
  int starsOf(int levelNumber) const;

 private:
  void unlockEveryLevel();
  // No stars, no high score, level 1 open (every level when `allOpen`), mirrored into `data`.
  void freshProgress(bool allOpen, bool startedFirstTime);
  // Save, telling whether the file now holds the progress.
  bool writeData();
  void buildButtons(float scale);
  void record(int levelNumber, int star);
  void recomputeCurrentLevel();
  void reloadActiveScene();
};

}  // namespace mechshift
