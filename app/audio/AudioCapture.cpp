/*
 * Attaches a mixer on a loopback device to the game's audio system for as long as the object
 * lives. Each advance() turns play time into whole sample frames and has the device render them
 * into samples_, which write() saves as a WAV file.
 */
#include "app/audio/AudioCapture.h"

#include <cmath>

#include "app/audio/CameraListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundFile.h"
#include "engine/core/Log.h"

namespace mechshift::app {

std::unique_ptr<AudioCapture> AudioCapture::open(engine::AudioSystem& system) {
  std::string reason;
  auto device = engine::AlDevice::openLoopback(kSampleRate, &reason);
  if (!device) {
    engine::Log::warning("No audio capture: " + reason);
    return nullptr;
  }
  // The constructor is private, so make_unique cannot reach it.
  return std::unique_ptr<AudioCapture>(new AudioCapture(system, std::move(device)));
}

AudioCapture::AudioCapture(engine::AudioSystem& system, std::unique_ptr<engine::AlDevice> device)
    : system_(system), device_(std::move(device)), mixer_(std::make_unique<engine::AlMixer>()) {
  system_.setOutput(mixer_.get());
  system_.setListener(cameraListener);
}

AudioCapture::~AudioCapture() {
  // Detach first, so that the system never holds a pointer to a destroyed mixer.
  system_.setOutput(nullptr);
  system_.setListener(nullptr);
  mixer_.reset();
}

void AudioCapture::advance(double seconds) {
  pending_ += seconds * kSampleRate;
  // A step of 0.0101 s owes 445.41 frames: 445 are rendered and 0.41 is carried over.
  const int frames = static_cast<int>(std::floor(pending_));
  pending_ -= frames;
  device_->render(frames, samples_);
}

bool AudioCapture::write(const std::filesystem::path& path) const {
  std::string error;
  if (engine::SoundFile::writeWav(path, kSampleRate, engine::AlDevice::kLoopbackChannels, samples_, &error)) return true;
  engine::Log::error("Audio capture " + path.string() + " cannot be written: " + error);
  return false;
}

}  // namespace mechshift::app
