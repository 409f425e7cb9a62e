/*
 * Registers the start, main menu and level scenes under their names and build indices, and builds
 * the first two. registerLevelPlayScenes also stores the "UIManager" template, which
 * buildMainMenuScene looks up by name and copies into the menu. That registration therefore has to
 * run before the menu is built, or the menu comes up without its UI manager.
 */
#include "game/scenes/LevelPlayScenes.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/platform/ReportRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/analytics/AnalyticsSceneObjects.h"
#include "game/scenes/LevelReport.h"
#include "game/scenes/MainScene.h"
#include "game/scenes/SceneAds.h"
#include "game/scenes/SceneSound.h"
#include "game/scenes/SceneWidgets.h"
#include "game/scenes/Splash.h"
#include "game/scenes/UiManagerTemplate.h"

namespace mechshift {

namespace {
// The tag marks this camera as the scene's main one; the background colour is shared by both
// scenes that call this.
void menuCamera(engine::Scene& scene, const char* name) {
  engine::Object& camera = scene.createObject(name);
  camera.setTag(engine::Camera::kMainCameraTag);
  camera.addComponent<engine::Camera>().setBackgroundColor({0.06f, 0.08f, 0.14f, 1.0f});
}
}  // namespace

void buildStartScene(engine::Scene& scene) {
  menuCamera(scene, "SplashCamera");
  engine::Object& canvas = widgets::canvas(scene, "Splash");
  widgets::label(canvas, "Title", {0.0f, 0.0f}, {900.0f, 140.0f}, "MECHSHIFT", 96);
  canvas.addComponent<Splash>();
  analyticsScene::addReporter();
  sceneAds::addAdvertising(scene);
}

void buildMainMenuScene(engine::Scene& scene) {
  sceneSound::addLevelInit(scene, sceneSound::kMenuMusic);
  menuCamera(scene, "MenuCamera");
  analyticsScene::addScreenName(scene, SceneType::MainMenu);
  // The menu's UI manager; a copy that finds an earlier one alive (back from a level) leaves again.
  if (engine::Object* stored = engine::Engine::current().templates().find("UIManager"))
    engine::Templates::instantiate(*stored);
}

// Passes the builders as functions; none of them is run here.
void registerLevelPlayScenes(engine::Engine& engine) {
  engine.templates().add("UIManager", buildUiManagerTemplate);
  engine.scenes().registerScene("Start", 0, buildStartScene);
  engine.scenes().registerScene("MainMenu", 1, buildMainMenuScene);
  engine.scenes().registerScene("MainScene", 4, buildMainScene);
  engine::ReportRegistry::add("level", levelReport);
}

}  // namespace mechshift
