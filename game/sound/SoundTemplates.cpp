#include "game/sound/SoundTemplates.h"

#include <initializer_list>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "game/sound/AudioPlayer.h"
#include "game/sound/GameSettings.h"
#include "game/sound/LevelInit.h"

namespace mechshift {

namespace {

AudioItem item(std::string name, float volume, std::initializer_list<std::shared_ptr<engine::AudioClip>> clips) {
  AudioItem entry;
  entry.name = std::move(name);
  entry.volume = volume;
  entry.clip = clips;
  return entry;
}

void buildAudioPlayer(engine::Object& root) {
  root.addComponent<engine::AudioSource>();
  auto& player = root.addComponent<AudioPlayer>();
  using engine::AudioClip;
  player.AudioList = {
      item("Music", 0.8f, {AudioClip::make("music_level", 96.0f)}),
      // Several takes per blow so a flurry of punches does not sound mechanical.
      item("RightPunch", 1.0f, {AudioClip::make("punch_right_1", 0.35f), AudioClip::make("punch_right_2", 0.4f)}),
      item("LeftPunch", 1.0f, {AudioClip::make("punch_left_1", 0.35f), AudioClip::make("punch_left_2", 0.4f)}),
      item("Kick", 1.0f, {AudioClip::make("kick_1", 0.45f), AudioClip::make("kick_2", 0.5f)}),
  };
}

}  // namespace

void registerSoundTemplates(engine::Templates& templates) {
  templates.add(GameSettings::kResourceName, [](engine::Object& root) { root.addComponent<GameSettings>(); });
  templates.add(LevelInit::kAudioPlayerTemplate, buildAudioPlayer);
}

}  // namespace mechshift
