#include "app/desktop/AudioOutput.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace mechshift::app {

namespace {

// Enough voices for a busy fight; the oldest one is reused beyond that.
constexpr std::size_t kVoices = 16;
constexpr float kPi = 3.14159265358979f;

// The sound libraries list every backend they try and fail on stderr (a machine without a sound card
// gets a screenful); whether a device opened is all the game needs to know, and it logs that itself.
class QuietStderr {
 public:
  QuietStderr() : saved_(dup(STDERR_FILENO)) {
    int sink = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && sink >= 0) dup2(sink, STDERR_FILENO);
    if (sink >= 0) close(sink);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

ALCdevice* openDefaultDevice() {
  QuietStderr quiet;
  return alcOpenDevice(nullptr);
}

}  // namespace

AudioOutput::AudioOutput() {
  ALCdevice* device = openDefaultDevice();
  ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
  if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
    if (context) alcDestroyContext(context);
    if (device) alcCloseDevice(device);
    engine::Log::debug("No sound device: the game plays silently");
    return;
  }
  device_ = device;
  context_ = context;
  voices_.resize(kVoices);
  alGenSources(static_cast<ALsizei>(voices_.size()), voices_.data());
}

AudioOutput::~AudioOutput() {
  if (!context_) return;
  alDeleteSources(static_cast<ALsizei>(voices_.size()), voices_.data());
  for (auto& [name, buffer] : buffers_) alDeleteBuffers(1, &buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
}

float AudioOutput::toneFrequency(const std::string& clip) {
  // FNV-1a of the name picks one of two octaves of semitones above A3.
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : clip) hash = (hash ^ c) * 16777619u;
  return 220.0f * std::pow(2.0f, static_cast<float>(hash % 24u) / 12.0f);
}

std::vector<std::int16_t> AudioOutput::toneSamples(float frequency, bool soft) {
  const int count = static_cast<int>(kToneSeconds * kSampleRate);
  const float peak = soft ? 0.12f : 0.3f;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    float t = static_cast<float>(i) / kSampleRate;
    // A quick attack and an exponential fade keep the tone from clicking.
    float envelope = std::min(1.0f, t / 0.005f) * std::exp(-t * 18.0f);
    float value = std::sin(2.0f * kPi * frequency * t) * envelope * peak;
    samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(value * 32767.0f);
  }
  return samples;
}

unsigned AudioOutput::bufferFor(const std::string& clip, bool music) {
  std::string key = (music ? "music:" : "sound:") + clip;
  if (auto it = buffers_.find(key); it != buffers_.end()) return it->second;
  // Music is heard an octave lower and softer, under the effects.
  float frequency = toneFrequency(clip) * (music ? 0.5f : 1.0f);
  std::vector<std::int16_t> samples = toneSamples(frequency, music);
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)),
               kSampleRate);
  buffers_.emplace(key, buffer);
  return buffer;
}

unsigned AudioOutput::freeVoice() {
  for (ALuint voice : voices_) {
    ALint state = AL_STOPPED;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) return voice;
  }
  ALuint voice = voices_[nextVoice_];
  nextVoice_ = (nextVoice_ + 1) % voices_.size();
  alSourceStop(voice);
  return voice;
}

void AudioOutput::play(const PlayRequest& request) {
  if (!context_ || request.gain <= 0.0f) return;
  ALuint voice = freeVoice();
  alSourcei(voice, AL_BUFFER, static_cast<ALint>(bufferFor(request.clip, request.music)));
  alSourcef(voice, AL_GAIN, request.gain);
  alSourcePlay(voice);
}

}  // namespace mechshift::app
