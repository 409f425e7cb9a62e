/*
 * The lambda reads `sceneName` when the operation runs, so it may be set after awake().
 */
#include "game/scenes/SceneLink.h"

#include "engine/core/Engine.h"

namespace mechshift {

void SceneLink::awake() {
  registerOperation("Load", [this] { engine::Engine::current().scenes().loadScene(sceneName); });
}

}  // namespace mechshift
