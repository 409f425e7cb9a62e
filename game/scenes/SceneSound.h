#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class Scene;
class Templates;
}  // namespace engine

namespace mechshift::sceneSound {

// The music of the level scene and the one of the menus around it.
inline constexpr const char* kSceneMusic = "Music";
inline constexpr const char* kMenuMusic = "MenuMusic";

// The scene's set-up object: it creates the scene's sound player and starts `music` a second in. Added
// before the scene's managers so they wake with the sound player already there.
void addLevelInit(engine::Scene& scene, const char* music = kSceneMusic);

// Routes the stored sound player's source, and every source that names no mixer, into the UI manager's
// "Master" mixer, so the menu's volume sliders reach every effect. Call once both templates are stored.
void shareUiMixer(engine::Templates& templates);

// The "sound" section of the run report: the music started last, the sound objects alive and how often
// each clip played. Null while no sound player is alive.
nlohmann::json soundReport();

}  // namespace mechshift::sceneSound
