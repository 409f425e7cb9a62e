/*
 * Opens an OpenAL device, either the default output or a loopback that renders into memory, and
 * makes its context current before an AlDevice is built around the pair. The constructor relies on
 * that, since its distance and Doppler settings go to the current context. Failures on the way
 * close what was opened and give a reason if the caller passed a string. The destructor undoes the
 * steps in reverse.
 */
#include "engine/audio/AlDevice.h"

#include <AL/alext.h>
#include <fcntl.h>
#include <unistd.h>

#include "engine/audio/OpenAl.h"

namespace engine {

namespace {

// The sound libraries list every backend they try and fail on stderr (a machine without a sound card
// gets a screenful); whether a device opened is all the game needs to know, and it logs that itself.
class QuietStderr {
 public:
  // The descriptor itself is redirected, which also catches output that C libraries write without
  // going through C++ streams. If either dup() or open() fails, stderr stays as it was.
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

// Returns a context only once it is current; one that cannot be made current is destroyed here, so
// the caller has just the device left to close.
ALCcontext* makeContext(const OpenAl& al, ALCdevice* device, const ALCint* attributes) {
  ALCcontext* context = al.CreateContext(device, attributes);
  if (context && al.MakeContextCurrent(context) == ALC_TRUE) return context;
  if (context) al.DestroyContext(context);
  return nullptr;
}

const OpenAl* library(std::string* reason) {
  std::string why;
  const OpenAl* al = OpenAl::load(&why);
  if (!al && reason) *reason = "no sound library (" + why + ")";
  return al;
}

}  // namespace

AlDevice::AlDevice(void* device, void* context, int sampleRate, void* render)
    : device_(device), context_(context), sampleRate_(sampleRate), render_(render) {
  const OpenAl& al = OpenAl::loaded();
  // Sounds keep their pitch however fast their objects move.
  al.DopplerFactor(0.0f);
  al.DistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
}

std::unique_ptr<AlDevice> AlDevice::openDefault(std::string* reason) {
  const OpenAl* al = library(reason);
  if (!al) return nullptr;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  {
    // The scope ends before any result is examined, so stderr is back for whatever is logged
    // later.
    QuietStderr quiet;
    device = al->OpenDevice(nullptr);
    if (device) context = makeContext(*al, device, nullptr);
  }
  if (!context) {
    if (device) al->CloseDevice(device);
    if (reason) *reason = device ? "the sound device refused a context" : "no sound device";
    return nullptr;
  }
  ALCint rate = 0;
  // The device was opened without a requested rate, so the rate it settled on is read back.
  al->GetIntegerv(device, ALC_FREQUENCY, 1, &rate);
  return std::unique_ptr<AlDevice>(new AlDevice(device, context, rate, nullptr));
}

std::unique_ptr<AlDevice> AlDevice::openLoopback(int sampleRate, std::string* reason) {
  const OpenAl* al = library(reason);
  if (!al) return nullptr;
  auto openLoop = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(al->GetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  void* render = al->GetProcAddress(nullptr, "alcRenderSamplesSOFT");
  // Both entry points are extensions, looked up at run time, and are checked before a device is
  // opened so that nothing needs closing here.
  if (!openLoop || !render) {
    if (reason) *reason = "OpenAL has no loopback device";
    return nullptr;
  }
  ALCdevice* device = openLoop(nullptr);
  // Plain stereo panning, no head model, so a capture sounds the same on every machine.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                               ALC_FREQUENCY, sampleRate, ALC_HRTF_SOFT, ALC_FALSE, 0};
  ALCcontext* context = device ? makeContext(*al, device, attributes) : nullptr;
  if (!context) {
    if (device) al->CloseDevice(device);
    if (reason) *reason = "the loopback device refused a stereo 16-bit context";
    return nullptr;
  }
  return std::unique_ptr<AlDevice>(
      new AlDevice(device, context, sampleRate, render));
}

AlDevice::~AlDevice() {
  const OpenAl& al = OpenAl::loaded();
  // A context must not be current when it is destroyed, and its device can be closed only after
  // the context has gone.
  al.MakeContextCurrent(nullptr);
  al.DestroyContext(static_cast<ALCcontext*>(context_));
  al.CloseDevice(static_cast<ALCdevice*>(device_));
}

void AlDevice::render(int frames, std::vector<std::int16_t>& out) {
  if (!render_ || frames <= 0) return;
  const std::size_t start = out.size();
  // Earlier samples in the vector are kept: 480 frames add 960 values, left and right interleaved,
  // and rendering starts at the old end.
  out.resize(start + static_cast<std::size_t>(frames) * kLoopbackChannels);
  reinterpret_cast<LPALCRENDERSAMPLESSOFT>(render_)(static_cast<ALCdevice*>(device_), out.data() + start, frames);
}

}  // namespace engine
