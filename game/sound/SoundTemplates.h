#pragma once

namespace engine {
class Engine;
class Templates;
}  // namespace engine

namespace mechshift {

// Stores the settings asset ("GameSettings") and the sound player template ("AudioPlayer") that
// LevelInit creates in scenes without a sound player of their own.
void registerSoundTemplates(engine::Templates& templates);

// Points the engine's sound library at the player's own sounds/ folder in the data directory (a file
// there replaces the game's sound of the same name), then at content/sounds. Call once the data
// directory is known.
void useSoundFolders(engine::Engine& engine);

}  // namespace mechshift
