#include "game/progression/LevelManger.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "game/progression/LevelProgressFile.h"

namespace mechshift {

namespace {
constexpr float kZigzagScale = 0.8f;
constexpr float kIconsScale = 1.0f;
}  // namespace

void LevelManger::awake() {
  registerOperation("LevelCompleted", [this](float star) { LevelCompleted(static_cast<int>(star)); });
  registerOperation("Completed", [this](float star) { Completed(static_cast<int>(star)); });
  registerOperation("Reset", [this] { Reset(); });
  registerOperation("MainMenu", [this] { MainMenu(); });

  MakeSingleton();
  if (engine::Prefs::getInt(kAllLevelsOpenedKey, 0) == 0) unlockEveryLevel();
  if (zigzag) InitializeLevel();
  if (icons) InitializeIcon();
  InitializVariables();
}

void LevelManger::MakeSingleton() {
  if (ins && ins.get() != this) {
    // A later visit of level selection: this copy still builds its own buttons (they read `ins`) and
    // then leaves at the end of the frame.
    engine::Object::destroy(&object());
    return;
  }
  ins = this;
  engine::Object::dontDestroyOnLoad(object());
}

void LevelManger::unlockEveryLevel() {
  freshProgress(true, false);
  // The flag lives in the preference store, so a lost store brings this step back: progress already
  // in the file keeps its stars and high score, and the step only opens the levels.
  if (auto kept = LevelProgressFile::read()) {
    Stars = kept->Stars;
    Stars.resize(Levels.size(), 0);
    highScore = kept->highScore;
    data = LevelData(Stars, highScore, Levels, IsGameStartedFirstTime);
  }
  recomputeCurrentLevel();
  // Counted as done only once the open levels are on disk: otherwise the next start tries again rather
  // than falling back to a single open level.
  if (writeData()) engine::Prefs::setInt(kAllLevelsOpenedKey, 1);
}

void LevelManger::freshProgress(bool allOpen, bool startedFirstTime) {
  Stars.assign(static_cast<std::size_t>(std::max(TotalLevels, 0)), 0);
  IsGameStartedFirstTime = startedFirstTime;
  highScore = 0;
  Levels.assign(Stars.size(), allOpen);
  if (!Levels.empty()) Levels[0] = true;
  data = LevelData(Stars, highScore, Levels, IsGameStartedFirstTime);
}

void LevelManger::InitializeLevel() { buildButtons(kZigzagScale); }

void LevelManger::InitializeIcon() { buildButtons(kIconsScale); }

void LevelManger::buildButtons(float scale) {
  const engine::Object* prefab = IconPrefab.get();
  if (prefab == nullptr) return;
  for (int level = 1; level <= TotalLevels; ++level) {
    auto& button = engine::Templates::instantiate(*prefab);
    if (auto* parent = parentFirst.get()) button.setParent(parent, true);
    button.transform().setLocalScale(glm::vec3(scale));
    if (auto* rect = button.getComponent<engine::RectTransform>()) rect->setLocalScale(glm::vec2(scale));
    // The button reads its level number back from its name.
    button.setName(std::to_string(level));
  }
}

void LevelManger::InitializVariables() {
  Load();
  const bool firstStart = !data || data->IsGameStartedFirstTime;
  if (firstStart) {
    freshProgress(false, false);
    Save();
    Load();
  } else {
    Stars = data->Stars;
    highScore = data->highScore;
    Levels = data->Levels;
    IsGameStartedFirstTime = data->IsGameStartedFirstTime;
  }
  recomputeCurrentLevel();
}

void LevelManger::Load() {
  // A missing, damaged or foreign file leaves `data` as it was; on a fresh instance that means a first
  // start.
  if (auto loaded = LevelProgressFile::read()) data = std::move(*loaded);
}

void LevelManger::Save() { writeData(); }

bool LevelManger::writeData() {
  if (data) {
    data->Stars = Stars;
    data->highScore = highScore;
    data->Levels = Levels;
    data->IsGameStartedFirstTime = IsGameStartedFirstTime;
  }
  std::string error;
  if (LevelProgressFile::write(data, &error)) return true;
  // The save slot has reported the failure (once a run); this line is for the log file.
  engine::Log::debug("Level progress not saved: " + error);
  return false;
}

// A completed level keeps its stars even when every level is already open (as it is from the first
// start) and when it is the last one: otherwise no won level would ever show its stars.
void LevelManger::LevelCompleted(int star) {
  record(engine::Prefs::getInt(kCompleteKey, 0), star);
  reloadActiveScene();
}

void LevelManger::Completed(int star) {
  engine::Log::debug(std::to_string(currentLevel));
  record(currentLevel, star);
  reloadActiveScene();
}

void LevelManger::record(int levelNumber, int star) {
  // A number from outside the table names no level.
  if (levelNumber < 1 || levelNumber > TotalLevels) return;
  const auto size = static_cast<std::size_t>(TotalLevels);
  if (Levels.size() < size) Levels.resize(size, false);
  if (Stars.size() < size) Stars.resize(size, 0);
  // The next level opens, where there is one.
  if (levelNumber < TotalLevels) Levels[static_cast<std::size_t>(levelNumber)] = true;
  Stars[static_cast<std::size_t>(levelNumber - 1)] = star;
  Save();
}

void LevelManger::Reset() {
  freshProgress(false, true);
  recomputeCurrentLevel();
  Save();
  reloadActiveScene();
}

void LevelManger::MainMenu() { engine::Engine::current().scenes().loadScene("MainMenu"); }

bool LevelManger::isUnlocked(int levelNumber) const {
  if (levelNumber == 1) return true;
  return levelNumber >= 1 && static_cast<std::size_t>(levelNumber) <= Levels.size() &&
         Levels[static_cast<std::size_t>(levelNumber - 1)];
}

int LevelManger::starsOf(int levelNumber) const {
  if (levelNumber < 1 || static_cast<std::size_t>(levelNumber) > Stars.size()) return 0;
  return Stars[static_cast<std::size_t>(levelNumber - 1)];
}

void LevelManger::recomputeCurrentLevel() {
  // Keeps its value when no level is open.
  const auto last = std::find(Levels.rbegin(), Levels.rend(), true);
  if (last != Levels.rend()) currentLevel = static_cast<int>(Levels.rend() - last);
}

void LevelManger::reloadActiveScene() {
  auto& scenes = engine::Engine::current().scenes();
  scenes.loadScene(scenes.activeScene().name());
}

}  // namespace mechshift
