/*
 * Sets up a scene's sound and reports on it. addLevelInit() leaves a LevelInit object in the
 * scene, shareUiMixer() works on the stored templates rather than on live objects, and
 * soundReport() reads the live player through GlobalAudioPlayer together with the play counts of
 * the audio system.
 */
#include "game/scenes/SceneSound.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "game/levelplay/UIManager.h"
#include "game/sound/AudioPlayer.h"
#include "game/sound/GlobalAudioPlayer.h"
#include "game/sound/LevelInit.h"

namespace mechshift::sceneSound {

namespace {

// Walks the object and all its descendants depth first. An object adds at most one, since only its
// first AudioSource is looked up.
int countSources(const engine::Object& object) {
  int count = object.getComponent<engine::AudioSource>() ? 1 : 0;
  for (std::size_t i = 0; i < object.childCount(); ++i) count += countSources(object.child(i));
  return count;
}

}  // namespace

void addLevelInit(engine::Scene& scene, const char* music) {
  engine::Object& object = scene.createObject("LevelInit");
  LevelInit& init = object.addComponent<LevelInit>();
  init.createAudioPlayer = true;
  init.LevelMusic = music;
}

void shareUiMixer(engine::Templates& templates) {
  engine::Object* player = templates.find(LevelInit::kAudioPlayerTemplate);
  engine::Object* ui = templates.find("UIManager");
  // Both templates are needed; with either one absent neither the player's source nor the default
  // mixer is touched.
  if (!player || !ui) return;
  auto* source = player->getComponent<engine::AudioSource>();
  auto* manager = ui->getComponent<UIManager>();
  // Copies of both templates share the stored mixer, so one slider move reaches every copy; sources
  // that name no mixer (enemies' voices, engine loops) play into it too.
  if (source && manager) source->outputMixer = manager->AudioMaster;
  // Needs only the manager, so the default mixer is set even when the player template has no
  // source.
  if (manager) engine::Engine::current().system<engine::AudioSystem>().setDefaultMixer(manager->AudioMaster);
}

nlohmann::json soundReport() {
  const AudioPlayer* player = GlobalAudioPlayer::audioPlayer.get();
  if (!player) return nullptr;
  // Every clip started in the run, with or without a device to hear it.
  nlohmann::json played = nlohmann::json::object();
  for (const auto& [clip, count] : engine::Engine::current().system<engine::AudioSystem>().plays()) played[clip] = count;
  // Stays null when no music object is alive or its source has no clip.
  nlohmann::json music = nullptr;
  if (player->music) {
    const auto* source = player->music->getComponent<engine::AudioSource>();
    if (source && source->clip)
      music = {{"clip", source->clip->name}, {"playing", source->isPlaying()}, {"loop", source->loop}};
  }
  int sources = 0;
  // Only the scene that holds the player is counted; sources in other scenes are left out.
  const engine::Scene& scene = player->object().scene();
  for (std::size_t i = 0; i < scene.rootCount(); ++i) sources += countSources(scene.root(i));
  nlohmann::json mixer = nullptr;
  if (player->source && player->source->outputMixer) mixer = player->source->outputMixer->name();
  // Each inner pair starts with a string, so the JSON library builds an object from the list and
  // not an array.
  return {{"music", music}, {"audioSources", sources}, {"effectsMixer", mixer}, {"played", played}};
}

}  // namespace mechshift::sceneSound
