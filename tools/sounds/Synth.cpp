/*
 * Implements the sample buffer and the signal sources and filters drawn into it. Noise and the
 * filters advance their state on each call, so call order shapes the result, while the envelope
 * and wave functions depend only on their arguments. Samples may exceed 1 while layers are summed;
 * normalise rescales them, and writeWav clips what is still outside.
 */
#include "tools/sounds/Synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace mechshift::sounds {

void Track::add(long index, float value, bool wrap) {
  const long n = static_cast<long>(samples_.size());
  if (n == 0) return;
  // The remainder of a negative index is negative in C++, so n is added and the remainder taken
  // again: -1 becomes n - 1.
  if (wrap) index = ((index % n) + n) % n;
  if (index < 0 || index >= n) return;
  samples_[static_cast<std::size_t>(index)] += value;
}

void Track::mix(const Track& other, float atSeconds, float gain, bool wrap) {
  const long start = std::lround(atSeconds * kRate);
  for (std::size_t i = 0; i < other.size(); ++i)
    add(start + static_cast<long>(i), other.samples_[i] * gain, wrap);
}

void Track::normalise(float peak) {
  float loudest = 0.0f;
  for (float s : samples_) loudest = std::max(loudest, std::fabs(s));
  // A silent or empty track stays as it is; scaling it would divide by zero.
  if (loudest <= 0.0f) return;
  for (float& s : samples_) s *= peak / loudest;
}

void Track::declick(float seconds) {
  // Capped at half the track so the two fades never overlap.
  const std::size_t n = std::min(samples_.size() / 2, static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < n; ++i) {
    float g = static_cast<float>(i) / static_cast<float>(n);
    samples_[i] *= g;
    samples_[samples_.size() - 1 - i] *= g;
  }
}

namespace {

void put16(std::ofstream& out, std::uint16_t v) {
  // Low byte first, as WAV requires, whatever the host's byte order.
  const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
  out.write(b, 2);
}

void put32(std::ofstream& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xffff));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

bool Track::writeWav(const std::filesystem::path& path) const {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  const auto bytes = static_cast<std::uint32_t>(samples_.size() * 2);
  out.write("RIFF", 4);
  // The size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for the
  // data header, then the samples.
  put32(out, 36 + bytes);
  out.write("WAVEfmt ", 8);
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, kRate);
  put32(out, kRate * 2);
  put16(out, 2);
  put16(out, 16);
  out.write("data", 4);
  put32(out, bytes);
  for (float s : samples_) {
    // Clipping keeps the scaled value within 16 bits; otherwise a peak above 1 could wrap round to
    // the opposite sign.
    float clipped = std::clamp(s, -1.0f, 1.0f);
    put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(clipped * 32767.0f))));
  }
  return static_cast<bool>(out);
}

float Noise::white() {
  // xorshift32
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // Maps the 32-bit state to the range -1 to 1. A nonzero state never turns into zero, which is
  // why the constructor replaces seed 0.
  return static_cast<float>(state_) / 2147483648.0f - 1.0f;
}

float LowPass::step(float input, float cutoffHz) {
  // The share of the gap to the input closed per sample, about 0.4 at 1800 Hz. The 1 Hz floor
  // keeps it positive.
  const float a = 1.0f - std::exp(-2.0f * kPi * std::max(cutoffHz, 1.0f) / kRate);
  state_ += a * (input - state_);
  return state_;
}

float HighPass::step(float input, float cutoffHz) { return input - low_.step(input, cutoffHz); }

float decay(float t, float attack, float tau) {
  if (t < 0.0f) return 0.0f;
  // With an attack of zero this test cannot hold, so nothing is divided by zero.
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

float sine(float phase) { return std::sin(2.0f * kPi * phase); }

// Subtracting the floor wraps the phase into one cycle, for negative phases too.
float square(float phase) { return phase - std::floor(phase) < 0.5f ? 1.0f : -1.0f; }

float saw(float phase) { return 2.0f * (phase - std::floor(phase)) - 1.0f; }

}  // namespace mechshift::sounds
