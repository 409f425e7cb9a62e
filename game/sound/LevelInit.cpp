/*
 * Prepares a scene as its object wakes: settings are applied first, then a sound player is created
 * if wanted and absent, and last a sequence is started that plays the music after a delay. The
 * audioplayer handle links the last two steps.
 */
#include "game/sound/LevelInit.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "game/sound/AudioPlayer.h"

namespace mechshift {

void LevelInit::awake() {
  registerOperation("PlayMusic", [this] { PlayMusic(); });
  settings = GameSettings::load();
  // With no settings asset, time scale and frame rate stay as they were.
  if (settings) {
    engine::Time::setTimeScale(settings->timeScale);
    engine::Application::setTargetFrameRate(settings->framerate);
  }
  if (createAudioPlayer && !sceneHasAudioPlayer()) createPlayer();
  if (playMusic && createAudioPlayer) startSequence(playMusicLater());
}

void LevelInit::PlayMusic() {
  // Still empty when createPlayer found no template; the music is then skipped.
  if (!audioplayer) return;
  if (auto* player = audioplayer->getComponent<AudioPlayer>()) player->playMusic(LevelMusic);
}

bool LevelInit::sceneHasAudioPlayer() const {
  const engine::Scene& scene = object().scene();
  // Looks below each root too, so a nested player also prevents a second one.
  for (std::size_t i = 0; i < scene.rootCount(); ++i)
    if (scene.root(i).getComponentInChildren<AudioPlayer>()) return true;
  return false;
}

void LevelInit::createPlayer() {
  const engine::Object* stored = engine::Engine::current().templates().find(kAudioPlayerTemplate);
  if (!stored) {
    engine::Log::warning("LevelInit: no stored AudioPlayer to create");
    return;
  }
  // glm::quat takes w first, so this is the identity rotation.
  audioplayer = &engine::Templates::instantiate(*stored, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

engine::Sequence LevelInit::playMusicLater() {
  co_await engine::WaitSeconds{kMusicDelay};
  PlayMusic();
}

}  // namespace mechshift
