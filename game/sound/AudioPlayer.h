#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/sound/AudioItem.h"
#include "game/sound/GameSettings.h"

namespace engine {
class Object;
class Transform;
}  // namespace engine

namespace mechshift {

// The scene's sound player: plays the sounds of its list by name, flat on its own source, as positional
// sound objects in the world, or as looping music.
class AudioPlayer : public engine::Component {
 public:
  // Groups of the source's mixer: effects, and music (which the mixer's music volume reaches too).
  static constexpr const char* kEffectsGroup = "SFX";
  static constexpr const char* kMusicGroup = "Music";
  // Music is the sound that never gives way when voices run out.
  static constexpr int kMusicPriority = 0;

  std::vector<AudioItem> AudioList;
  engine::Handle<engine::AudioSource> source;
  float musicVolume = 1.0f;
  float sfxVolume = 1.0f;
  engine::Handle<GameSettings> settings;
  engine::Handle<engine::Object> music;

  void awake() override;
  void update() override;

  void playSFX(std::string_view name);
  // A positional sound object under `parent` (the scene root when null).
  void playSFXAtPosition(std::string_view name, glm::vec3 position, engine::Transform* parent);
  // The same, under the root of the sound player's own hierarchy.
  void playSFXAtPosition(std::string_view name, glm::vec3 position);
  void playMusic(std::string_view name);

 private:
  static void logMissing(std::string_view name);
  static const std::shared_ptr<engine::AudioClip>& drawClip(const AudioItem& item);
  void spawnPositional(AudioItem& item, glm::vec3 position, engine::Transform* parent);
};

}  // namespace mechshift
