#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"

namespace engine {
class AudioSource;
}

namespace mechshift::app {

// A clip the game started since the last look, with the loudness it should have.
struct PlayRequest {
  std::string clip;
  float gain = 1.0f;
  bool music = false;
};

// Notices what the game plays: the engine's audio sources only track playback, so the sound output asks
// each active source of the running scenes, once per frame, whether it started something new.
class PlayWatcher {
 public:
  // Mixer parameters in decibels that scale what plays: looping sources count as music, the rest as
  // sound effects.
  static constexpr const char* kMusicVolume = "MusicVol";
  static constexpr const char* kSoundVolume = "SoundVol";

  std::vector<PlayRequest> collect();

 private:
  struct Seen {
    engine::Handle<engine::AudioSource> source;
    int playCount = 0;
  };
  std::unordered_map<const engine::AudioSource*, Seen> seen_;
};

}  // namespace mechshift::app
