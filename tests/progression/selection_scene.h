#pragma once

#include <ostream>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/progression/Levels.h"
#include "game/scenes/ProgressionScenes.h"
#include "tests/progression/progression_fixture.h"

namespace mechshift::testing {

// A level-selection screen with a level manager set as a test needs it, built from the game's own level
// button template, next to the game's real progression scenes.
struct SelectionSettings {
  int totalLevels = 10;
  bool zigzag = true;
  bool icons = false;
};

// What a level button shows.
struct ButtonLook {
  bool interactable;
  bool lockShown;
  bool numberShown;
  bool markerShown;
  int starsShown;
  friend bool operator==(const ButtonLook&, const ButtonLook&) = default;
  friend std::ostream& operator<<(std::ostream& out, const ButtonLook& l) {
    return out << "{interactable " << l.interactable << ", lock " << l.lockShown << ", number " << l.numberShown
               << ", marker " << l.markerShown << ", stars " << l.starsShown << "}";
  }
};

class SelectionTest : public ProgressionTest {
 protected:
  using Settings = SelectionSettings;

  // Starts (or visits again) the test selection screen and runs its first frame.
  LevelManger& openSelection(Settings settings = {}) {
    auto& scenes = engine().scenes();
    if (!scenes.hasScene("TestSelection")) {
      registerProgressionScenes(engine());
      scenes.registerScene("MainMenu", 1, [](engine::Scene&) {});
      scenes.registerScene("MainScene", 4, [](engine::Scene&) {});
    }
    scenes.registerScene("TestSelection", 20, [this, settings](engine::Scene& scene) {
      auto& grid = scene.createObject("Grid");
      auto& manager = scene.createObject("LevelManager").addComponent<LevelManger>();
      manager.TotalLevels = settings.totalLevels;
      manager.zigzag = settings.zigzag;
      manager.icons = settings.icons;
      manager.parentFirst = &grid;
      manager.IconPrefab = engine::Engine::current().templates().find("LevelButton");
      for (int i = 1; i <= settings.totalLevels; ++i) manager.icon.push_back("icon" + std::to_string(i));
      latest = &manager;
    });
    scenes.loadSceneNow("TestSelection");
    frames(1);
    return *LevelManger::ins;
  }

  // The buttons of the active screen, in the order they were made.
  std::vector<Levels*> buttons() {
    std::vector<Levels*> out;
    auto* grid = scene().find("Grid");
    for (std::size_t i = 0; grid && i < grid->childCount(); ++i) out.push_back(grid->child(i).getComponent<Levels>());
    return out;
  }

  static ButtonLook look(Levels& button) {
    int stars = 0;
    for (auto& star : button.Stars) stars += star->activeSelf() ? 1 : 0;
    return {button.btn->interactable(), button.LockIcon->activeSelf(), button.LevelNo->object().activeSelf(),
            button.CurrentLevel->activeSelf(), stars};
  }

  // The instance made by the latest visit (destroyed at the end of its first frame unless it is `ins`).
  engine::Handle<LevelManger> latest;
};

}  // namespace mechshift::testing
