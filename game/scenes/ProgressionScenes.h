#pragma once

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace mechshift {

// The menus between levels: level selection (build index 2) with its level button template, the loading
// screen (3) and the character store (5).
void registerProgressionScenes(engine::Engine& engine);

void buildLevelSelectionScene(engine::Scene& scene);
void buildLoadingScene(engine::Scene& scene);
void buildStoreScene(engine::Scene& scene);

// Number of levels in content/levels.json, at least 1.
int levelCount();

}  // namespace mechshift
