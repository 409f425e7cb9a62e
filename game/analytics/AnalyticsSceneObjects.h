#pragma once

#include "game/analytics/SettingScreenName.h"

namespace engine {
class Scene;
}

namespace mechshift::analyticsScene {

// The reporter for the whole run: the first scene adds it unless one is already alive (the first scene
// comes back through the main-menu button). It lives in the persistent scene from the start, so it
// survives every later load.
void addReporter();
// The object that tells the reporter which screen `scene` is.
void addScreenName(engine::Scene& scene, SceneType screen);

}  // namespace mechshift::analyticsScene
