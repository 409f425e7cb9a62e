#pragma once

#include <memory>

#include "engine/audio/AlDevice.h"
#include "engine/audio/AlMixer.h"

namespace engine {
class AudioSystem;
}

namespace mechshift::app {

// The game's sound on the machine's sound device through OpenAL Soft. Without a sound device the game
// plays silently and says so once in the debug log.
class AudioOutput {
 public:
  explicit AudioOutput(engine::AudioSystem& system);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  bool active() const { return mixer_ != nullptr; }

 private:
  engine::AudioSystem& system_;
  std::unique_ptr<engine::AlDevice> device_;
  std::unique_ptr<engine::AlMixer> mixer_;
};

}  // namespace mechshift::app
