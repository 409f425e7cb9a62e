/*
 * Registers the stored objects that the sound code later finds by name, and sets where clips are
 * searched for. The sound player's template carries the whole table of playable sounds: item turns
 * a name, a volume, a minimum gap between calls and a number of takes into one entry with its
 * clips. GameSettings::load and LevelInit::createPlayer look the templates up through the same
 * constants used here, so the names cannot drift apart.
 */
#include "game/sound/SoundTemplates.h"

#include <initializer_list>
#include <string>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Paths.h"
#include "game/sound/AudioPlayer.h"
#include "game/sound/GameSettings.h"
#include "game/sound/LevelInit.h"
#include "game/sound/SoundNames.h"

namespace mechshift {

namespace {

// Several takes of one sound are files named <name>_1, <name>_2, ...
AudioItem item(std::string name, float volume, float minInterval = 0.0f, int takes = 1) {
  AudioItem entry;
  entry.volume = volume;
  entry.MinTimeBetweenCall = minInterval;
  // A single take uses the bare name without a number: "Jump" gives the clip Jump, while "Kick"
  // with two takes gives Kick_1 and Kick_2.
  if (takes == 1) {
    entry.clip = {engine::AudioClips::get(name)};
  } else {
    for (int take = 1; take <= takes; ++take) entry.clip.push_back(engine::AudioClips::get(name + "_" + std::to_string(take)));
  }
  // Moved only now, because the clip lookups above still read the name.
  entry.name = std::move(name);
  return entry;
}

void buildAudioPlayer(engine::Object& root) {
  root.addComponent<engine::AudioSource>().outputGroup = AudioPlayer::kEffectsGroup;
  auto& player = root.addComponent<AudioPlayer>();
  using namespace sounds;
  // The footstep entry, for example, has volume 0.45, a gap of 0.12 between calls and three takes.
  player.AudioList = {
      item(kLevelMusic, 0.55f),
      item(kMenuMusic, 0.55f),
      // Two takes per blow so a flurry of punches does not sound mechanical.
      item(kRightPunch, 1.0f, 0.0f, 2),
      item(kLeftPunch, 1.0f, 0.0f, 2),
      item(kKick, 1.0f, 0.0f, 2),
      // Rate limits keep a burst of the same sound from stacking into one loud smear.
      item(kShoot, 0.6f, 0.06f),
      item(kEnemyShoot, 0.5f, 0.08f),
      item(kMissile, 0.8f),
      item(kPowerAttack, 1.0f),
      item(kImpact, 0.6f, 0.05f),
      item(kExplosionSmall, 0.9f, 0.05f),
      item(kExplosionMedium, 1.0f, 0.05f),
      item(kExplosionLarge, 1.0f, 0.1f),
      item(kPlayerHurt, 0.7f, 0.25f),
      item(kPlayerDeath, 1.0f),
      item(kFootstep, 0.45f, 0.12f, 3),
      item(kJump, 0.6f),
      item(kLand, 0.7f, 0.2f),
      item(kBoost, 0.7f, 0.5f),
      item(kTransform, 1.0f),
      item(kRobotAlert, 0.7f, 0.5f),
      item(kRobotHurt, 0.7f, 0.15f),
      item(kRobotDeath, 0.9f),
      item(kVehicleAlert, 0.7f, 0.5f),
      item(kCoin, 0.8f, 0.05f),
      item(kLevelWon, 1.0f),
      item(kLevelLost, 1.0f),
  };
}

}  // namespace

void registerSoundTemplates(engine::Templates& templates) {
  // The component has to sit on the root, where GameSettings::load looks for it, and starts with
  // its default field values.
  templates.add(GameSettings::kResourceName, [](engine::Object& root) { root.addComponent<GameSettings>(); });
  templates.add(LevelInit::kAudioPlayerTemplate, buildAudioPlayer);
}

void useSoundFolders(engine::Engine& engine) {
  engine.system<engine::AudioClips>().setFolders(
      {engine::DataDirectory::path() / "sounds", engine::Paths::content() / "sounds"});
}

}  // namespace mechshift
