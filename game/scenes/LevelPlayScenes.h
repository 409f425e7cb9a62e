#pragma once

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace mechshift {

// The first scene "Start" (build index 0), "MainMenu" (1), the level scene "MainScene" (4), the stored
// "UIManager" template and the level section of the run report.
void registerLevelPlayScenes(engine::Engine& engine);

void buildStartScene(engine::Scene& scene);
void buildMainMenuScene(engine::Scene& scene);

}  // namespace mechshift
