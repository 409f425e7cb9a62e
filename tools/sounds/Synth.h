#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace mechshift::sounds {

constexpr int kRate = 22050;
constexpr float kPi = 3.14159265358979f;

// A mono buffer of float samples at kRate that effects and music are drawn into.
class Track {
 public:
  explicit Track(float seconds) : samples_(static_cast<std::size_t>(seconds * kRate), 0.0f) {}

  std::size_t size() const { return samples_.size(); }
  float seconds() const { return static_cast<float>(size()) / kRate; }
  float& at(std::size_t i) { return samples_[i]; }
  // Adds a sample; past the end it either is dropped or, for loops, wraps to the start so a tail rings
  // into the next turn instead of being cut.
  void add(long index, float value, bool wrap = false);
  // Adds another track at a time offset, scaled.
  void mix(const Track& other, float atSeconds, float gain, bool wrap = false);
  // Scales so the loudest sample reaches `peak`.
  void normalise(float peak);
  // Fades the first and last few milliseconds of a one-shot so it starts and ends without a click.
  void declick(float seconds = 0.004f);
  bool writeWav(const std::filesystem::path& path) const;

 private:
  std::vector<float> samples_;
};

// Our own generator: the same seed always gives the same files.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
  float white();

 private:
  std::uint32_t state_;
};

// One-pole filters, enough to shape noise into rumbles and hisses.
class LowPass {
 public:
  float step(float input, float cutoffHz);

 private:
  float state_ = 0.0f;
};

class HighPass {
 public:
  float step(float input, float cutoffHz);

 private:
  LowPass low_;
};

// Exponential decay from 1 with the given time to fall to 1/e, after a short linear attack.
float decay(float t, float attack, float tau);
float lerp(float a, float b, float t);
// Oscillators by phase in cycles.
float sine(float phase);
float square(float phase);
float saw(float phase);

// An oscillator whose frequency may change per sample without phase jumps.
class Oscillator {
 public:
  float next(float hz) {
    phase_ += hz / kRate;
    phase_ -= static_cast<float>(static_cast<int>(phase_));
    return phase_;
  }

 private:
  float phase_ = 0.0f;
};

}  // namespace mechshift::sounds
