#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A sound asset: its name, its length in seconds and, when it came from a sound file, its samples
// (16-bit, interleaved) or, for a long one (music), the file it is streamed from while it plays. A clip
// without either is silent but still lasts its length, so game code that waits for a sound to end
// behaves the same with or without a sound file.
struct AudioClip {
  // Samples of a 16-bit PCM WAV file not read yet: they are read into `samples` when the clip is first
  // played on a device (SoundFile::readSamples), so a run without one never reads them.
  struct Unread {
    std::filesystem::path file;
    std::uint64_t offset = 0;
    std::size_t frames = 0;
  };

  std::string name;
  float length = 1.0f;
  int sampleRate = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;
  std::optional<Unread> unread;
  std::filesystem::path streamFrom;

  bool streamed() const { return !streamFrom.empty(); }
  bool audible() const { return sampleRate > 0 && channels > 0 && (!samples.empty() || unread || streamed()); }
  std::size_t frames() const {
    if (unread) return unread->frames;
    return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
  }

  static std::shared_ptr<AudioClip> make(std::string name, float length) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->length = length;
    return clip;
  }
};

}  // namespace engine
