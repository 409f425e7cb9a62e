#include "engine/audio/AlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace {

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

ALCcontext* makeContext(ALCdevice* device, const ALCint* attributes) {
  ALCcontext* context = alcCreateContext(device, attributes);
  if (context && alcMakeContextCurrent(context) == ALC_TRUE) return context;
  if (context) alcDestroyContext(context);
  return nullptr;
}

}  // namespace

AlDevice::AlDevice(void* device, void* context, int sampleRate, void* render)
    : device_(device), context_(context), sampleRate_(sampleRate), render_(render) {
  // Sounds keep their pitch however fast their objects move.
  alDopplerFactor(0.0f);
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
}

std::unique_ptr<AlDevice> AlDevice::openDefault(std::string* reason) {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  {
    QuietStderr quiet;
    device = alcOpenDevice(nullptr);
    if (device) context = makeContext(device, nullptr);
  }
  if (!context) {
    if (device) alcCloseDevice(device);
    if (reason) *reason = device ? "the sound device refused a context" : "no sound device";
    return nullptr;
  }
  ALCint rate = 0;
  alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
  return std::unique_ptr<AlDevice>(new AlDevice(device, context, rate, nullptr));
}

std::unique_ptr<AlDevice> AlDevice::openLoopback(int sampleRate, std::string* reason) {
  auto openLoop = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  void* render = alcGetProcAddress(nullptr, "alcRenderSamplesSOFT");
  if (!openLoop || !render) {
    if (reason) *reason = "OpenAL has no loopback device";
    return nullptr;
  }
  ALCdevice* device = openLoop(nullptr);
  // Plain stereo panning, no head model, so a capture sounds the same on every machine.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                               ALC_FREQUENCY, sampleRate, ALC_HRTF_SOFT, ALC_FALSE, 0};
  ALCcontext* context = device ? makeContext(device, attributes) : nullptr;
  if (!context) {
    if (device) alcCloseDevice(device);
    if (reason) *reason = "the loopback device refused a stereo 16-bit context";
    return nullptr;
  }
  return std::unique_ptr<AlDevice>(
      new AlDevice(device, context, sampleRate, render));
}

AlDevice::~AlDevice() {
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
}

void AlDevice::render(int frames, std::vector<std::int16_t>& out) {
  if (!render_ || frames <= 0) return;
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(frames) * kLoopbackChannels);
  reinterpret_cast<LPALCRENDERSAMPLESSOFT>(render_)(static_cast<ALCdevice*>(device_), out.data() + start, frames);
}

}  // namespace engine
