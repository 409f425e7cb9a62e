#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Sequence.h"
#include "game/sound/GameSettings.h"

namespace engine {
class Object;
}

namespace mechshift {

// Scene set-up: applies the settings asset, creates the sound player when the scene has none and starts
// the scene's music a second after the scene starts.
class LevelInit : public engine::Component {
 public:
  static constexpr const char* kAudioPlayerTemplate = "AudioPlayer";
  static constexpr double kMusicDelay = 1.0;

  std::string LevelMusic = "Music";
  bool playMusic = true;
  bool createAudioPlayer = false;
  engine::Handle<engine::Object> audioplayer;
  engine::Handle<GameSettings> settings;

  void awake() override;
  void PlayMusic();

 private:
  bool sceneHasAudioPlayer() const;
  void createPlayer();
  engine::Sequence playMusicLater();
};

}  // namespace mechshift
