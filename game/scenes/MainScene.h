#pragma once

namespace engine {
class Scene;
}

namespace mechshift {

// The level scene: the game manager with the level table of content/levels.json, the character's forms
// with their cameras and controls, the HUD canvas, traffic and pedestrians, and the first-run tutorial.
void buildMainScene(engine::Scene& scene);

// The character's playable forms (robot, jet, dragon): a level's playerNo is an index below this.
inline constexpr int kCharacterFormCount = 3;

}  // namespace mechshift
