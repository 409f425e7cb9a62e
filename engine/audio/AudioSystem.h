#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Handle.h"

namespace engine {

class AlMixer;

// Where the ears are: world position and the directions the listener faces and has above.
struct ListenerPose {
  glm::vec3 position{0.0f};
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};
};

// A sound a source started this frame.
struct StartedSound {
  Handle<AudioSource> source;
  AudioSource::Start start;
};

// The engine's audio: once a frame it gathers what the audio sources started and hands it to the output
// when there is one (a sound device or a capture). Without an output nothing is heard, but what played is
// still counted, so headless runs can report it.
class AudioSystem : public EngineSystem {
 public:
  static constexpr int kFrameOrder = FrameOrder::kAudio;
  // The game counts as paused below this time scale; sources that do not ignore the pause are held.
  static constexpr float kPausedTimeScale = 0.01f;

  void render() override;

  void setOutput(AlMixer* output) { output_ = output; }
  // The listener of each frame (the camera); the origin facing +Z when unset.
  void setListener(std::function<ListenerPose()> listener) { listener_ = std::move(listener); }
  // The mixer of sources that name none, so the game's volume settings reach every sound.
  void setDefaultMixer(std::shared_ptr<AudioMixer> mixer) { defaultMixer_ = std::move(mixer); }

  // A source started a sound: it is looked at when the frame's sounds are gathered.
  void noteStart(AudioSource& source) { startedSources_.emplace_back(source); }

  // Plays started so far, by clip name.
  const std::map<std::string, int>& plays() const { return plays_; }
  static bool gamePaused();

 private:
  // Only sources that started something since the last frame are looked at, so a level full of silent
  // sources costs nothing here.
  const std::vector<StartedSound>& collect();

  AlMixer* output_ = nullptr;
  std::function<ListenerPose()> listener_;
  std::shared_ptr<AudioMixer> defaultMixer_;
  std::vector<Handle<AudioSource>> startedSources_;
  std::vector<StartedSound> started_;
  std::map<std::string, int> plays_;
};

}  // namespace engine
