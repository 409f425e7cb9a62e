#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/analytics/AnalyticsSceneObjects.h"
#include "game/progression/LevelButtonGrid.h"
#include "game/progression/LevelManger.h"
#include "game/progression/Levels.h"
#include "game/scenes/BackButton.h"
#include "game/scenes/ProgressionScenes.h"
#include "game/scenes/SceneSound.h"
#include "game/scenes/SceneWidgets.h"

namespace mechshift {

namespace {

constexpr const char* kLevelButtonTemplate = "LevelButton";
constexpr glm::vec4 kBackground{0.08f, 0.10f, 0.16f, 1.0f};
constexpr glm::vec4 kButton{0.20f, 0.45f, 0.85f, 1.0f};
constexpr glm::vec4 kLocked{0.30f, 0.32f, 0.38f, 1.0f};
constexpr glm::vec4 kGold{1.0f, 0.80f, 0.15f, 1.0f};
constexpr glm::vec4 kWhite{1.0f};

// The button in its locked look: padlock shown, not interactable, number, marker and stars hidden. The
// Levels component only ever switches things on.
void buildLevelButton(engine::Object& root) {
  const glm::vec2 size{150.0f, 150.0f};
  auto& rect = root.addComponent<engine::RectTransform>();
  rect.setSizeDelta(size);
  root.addComponent<engine::Image>().setColour(kLocked);
  auto& button = root.addComponent<engine::Button>();
  button.setInteractable(false);
  button.onClick.addCall(root, "Play");

  auto& levels = root.addComponent<Levels>();
  levels.btn = &button;
  // The current-level highlight is the first child, so the number, padlock and stars draw over it.
  auto& marker = widgets::image(root, "CurrentLevel", {0.0f, 0.0f}, {170.0f, 170.0f}, kGold, "current_level");
  marker.setRaycastTarget(false);
  marker.object().setActive(false);
  levels.CurrentLevel = &marker.object();
  auto& number = widgets::label(root, "LevelNo", {0.0f, 10.0f}, {140.0f, 80.0f}, "", 48);
  number.object().setActive(false);
  // An open level shows the three stars it can earn as empty slots under its number; the earned ones
  // draw over them.
  for (int i = 0; i < 3; ++i)
    widgets::image(number.object(), "StarSlot" + std::to_string(i + 1),
                   {-40.0f + 40.0f * static_cast<float>(i), -60.0f}, {36.0f, 36.0f}, {1.0f, 1.0f, 1.0f, 0.35f},
                   "star_empty")
        .setRaycastTarget(false);
  levels.LevelNo = &number;
  levels.LockIcon = &widgets::image(root, "LockIcon", {0.0f, 10.0f}, {60.0f, 70.0f}, kWhite, "lock").object();
  for (int i = 0; i < 3; ++i) {
    auto& star = widgets::image(root, "Star" + std::to_string(i + 1), {-40.0f + 40.0f * static_cast<float>(i), -50.0f},
                                {36.0f, 36.0f}, kGold, "star");
    star.object().setActive(false);
    levels.Stars.push_back(&star.object());
  }
}

}  // namespace

void registerLevelButtonTemplate(engine::Engine& engine) {
  engine.templates().add(kLevelButtonTemplate, buildLevelButton);
}

void buildLevelSelectionScene(engine::Scene& scene) {
  sceneSound::addLevelInit(scene, sceneSound::kMenuMusic);
  analyticsScene::addScreenName(scene, SceneType::LevelSelection);
  auto& canvas = widgets::canvas(scene, "LevelSelection");
  widgets::fill(canvas, "Background").object().addComponent<engine::Image>().setColour(kBackground);
  widgets::pin(widgets::localizedLabel(canvas, "Title", {0.0f, 300.0f}, {800.0f, 80.0f}, "SelectLevel", 44).object(),
               {0.5f, 1.0f});

  auto& grid = widgets::box(canvas, "LevelGrid", {0.0f, -20.0f}, {1100.0f, 520.0f});
  auto& layout = grid.object().addComponent<LevelButtonGrid>();
  layout.zigzagOffset = 30.0f;

  auto& back = widgets::button(canvas, "btnBack", {-540.0f, 300.0f}, {160.0f, 70.0f}, kButton, "Back");
  back.onClick.addListener([] {
    if (auto* manager = LevelManger::ins.get()) manager->MainMenu();
  });
  back.object().addComponent<BackButton>();
  widgets::pin(back.object(), {0.0f, 1.0f});

  // The manager sits on its own root so that, as the surviving instance, it can move to the persistent
  // scene while the buttons it built stay with this screen.
  auto& manager = scene.createObject("LevelManager").addComponent<LevelManger>();
  manager.TotalLevels = levelCount();
  manager.parentFirst = &grid.object();
  manager.IconPrefab = engine::Engine::current().templates().find(kLevelButtonTemplate);
  manager.zigzag = true;
  manager.icons = false;
  for (int level = 1; level <= manager.TotalLevels; ++level) manager.icon.push_back("level_icon_" + std::to_string(level));
}

}  // namespace mechshift
