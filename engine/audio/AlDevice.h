#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// An OpenAL Soft device with its context made current: the sound card, or a loopback device that
// renders into memory on request (captures and tests, no sound card needed).
class AlDevice {
 public:
  static constexpr int kLoopbackChannels = 2;

  // Null with the reason when there is no sound device.
  static std::unique_ptr<AlDevice> openDefault(std::string* reason);
  static std::unique_ptr<AlDevice> openLoopback(int sampleRate, std::string* reason);
  ~AlDevice();
  AlDevice(const AlDevice&) = delete;
  AlDevice& operator=(const AlDevice&) = delete;

  bool loopback() const { return render_ != nullptr; }
  int sampleRate() const { return sampleRate_; }
  // Appends the next `frames` stereo frames of a loopback device to `out`.
  void render(int frames, std::vector<std::int16_t>& out);

 private:
  // render is the loopback extension's entry point, kept untyped so this header needs no OpenAL.
  AlDevice(void* device, void* context, int sampleRate, void* render);

  void* device_;
  void* context_;
  int sampleRate_;
  void* render_;
};

}  // namespace engine
