/*
 * Creates the analytics objects: a reporter in the persistent scene, guarded against duplicates,
 * and a screen-name object in whichever scene is passed in.
 */
#include "game/analytics/AnalyticsSceneObjects.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/analytics/FbAnalytics.h"

namespace mechshift::analyticsScene {

namespace {
// Also finds a reporter that has not started yet, which `f_base` would not show.
bool reporterAlive() {
  if (FbAnalytics::f_base) return true;
  // FbAnalytics::start() sets f_base, so without this walk over the persistent roots two
  // addReporter() calls made before that start would create two reporters.
  engine::Scene& persistent = engine::Engine::current().scenes().persistentScene();
  for (std::size_t i = 0; i < persistent.rootCount(); ++i)
    if (persistent.root(i).getComponentInChildren<FbAnalytics>(true)) return true;
  return false;
}
}  // namespace

void addReporter() {
  if (reporterAlive()) return;
  engine::Engine::current().scenes().persistentScene().createObject("Analytics").addComponent<FbAnalytics>();
}

void addScreenName(engine::Scene& scene, SceneType screen) {
  scene.createObject("ScreenName").addComponent<SettingScreenName>().CurrentScene = screen;
}

}  // namespace mechshift::analyticsScene
