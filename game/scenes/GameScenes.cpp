#include "game/scenes/GameScenes.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace mechshift {

void registerGameScenes(engine::Engine& engine) {
  // Build index 0 is where the game starts. Each scene module adds its own line here.
  engine.scenes().registerScene("Start", 0, [](engine::Scene&) {});
}

}  // namespace mechshift
