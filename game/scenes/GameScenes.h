#pragma once

namespace engine {
class Engine;
}

namespace mechshift {

// Registers every scene of the game (by name and build index) and every object template with the engine.
// The front end calls this once before loading the first scene.
void registerGameScenes(engine::Engine& engine);

}  // namespace mechshift
