/*
 * Connects the audio system to the default sound device for the object's lifetime. mixer_ is set
 * only after a device opened, so it also records whether there is anything to detach.
 */
#include "app/desktop/AudioOutput.h"

#include "app/audio/CameraListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace mechshift::app {

AudioOutput::AudioOutput(engine::AudioSystem& system) : system_(system) {
  std::string reason;
  device_ = engine::AlDevice::openDefault(&reason);
  if (!device_) {
    engine::Log::debug("No sound output (" + reason + "); the game plays silently");
    return;
  }
  mixer_ = std::make_unique<engine::AlMixer>();
  system_.setOutput(mixer_.get());
  system_.setListener(cameraListener);
}

AudioOutput::~AudioOutput() {
  if (!mixer_) return;
  // The system must let go of the mixer before it is destroyed.
  system_.setOutput(nullptr);
  system_.setListener(nullptr);
  // Voices and buffers go before the context that holds them.
  mixer_.reset();
}

}  // namespace mechshift::app
