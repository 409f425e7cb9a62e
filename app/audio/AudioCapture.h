#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/AlDevice.h"
#include "engine/audio/AlMixer.h"

namespace engine {
class AudioSystem;
}

namespace mechshift::app {

// Hears the game through OpenAL's loopback device (no sound card) and keeps what it renders, one game
// frame at a time, so a headless run can be listened to and measured afterwards.
class AudioCapture {
 public:
  static constexpr int kSampleRate = 44100;

  // Null, with a warning in the log, when OpenAL has no loopback device.
  static std::unique_ptr<AudioCapture> open(engine::AudioSystem& system);
  ~AudioCapture();
  AudioCapture(const AudioCapture&) = delete;
  AudioCapture& operator=(const AudioCapture&) = delete;

  // Renders the sound of `seconds` of play (called after each frame).
  void advance(double seconds);
  const std::vector<std::int16_t>& samples() const { return samples_; }
  bool write(const std::filesystem::path& path) const;

 private:
  AudioCapture(engine::AudioSystem& system, std::unique_ptr<engine::AlDevice> device);

  engine::AudioSystem& system_;
  std::unique_ptr<engine::AlDevice> device_;
  std::unique_ptr<engine::AlMixer> mixer_;
  std::vector<std::int16_t> samples_;
  // Frames owed to the next render, so uneven frame steps add up to the exact sample count.
  double pending_ = 0.0;
};

}  // namespace mechshift::app
