#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/desktop/PlayWatcher.h"

namespace mechshift::app {

// Sound through OpenAL Soft. The game has no sound files, so each clip is heard as a short tone of its
// own pitch (the same name always gives the same tone): enough to hear what plays and when. Without a
// sound device the output stays silent and says so once in the debug log.
class AudioOutput {
 public:
  static constexpr int kSampleRate = 22050;
  static constexpr float kToneSeconds = 0.18f;

  AudioOutput();
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  bool active() const { return context_ != nullptr; }
  void play(const PlayRequest& request);

  // The tone for a clip name: its frequency in Hz and its 16-bit mono samples.
  static float toneFrequency(const std::string& clip);
  static std::vector<std::int16_t> toneSamples(float frequency, bool soft);

 private:
  unsigned bufferFor(const std::string& clip, bool music);
  unsigned freeVoice();

  void* device_ = nullptr;
  void* context_ = nullptr;
  std::unordered_map<std::string, unsigned> buffers_;
  std::vector<unsigned> voices_;
  std::size_t nextVoice_ = 0;
};

}  // namespace mechshift::app
