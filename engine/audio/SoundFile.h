#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// Reads and writes sound files through libsndfile (WAV, Ogg Vorbis, FLAC, ...).
class SoundFile {
 public:
  // The whole file as a clip named `name`; null with the reason in `error` when it cannot be read.
  static std::shared_ptr<AudioClip> read(const std::filesystem::path& path, std::string name, std::string* error);
  // 16-bit PCM WAV of interleaved samples.
  static bool writeWav(const std::filesystem::path& path, int sampleRate, int channels,
                       const std::vector<std::int16_t>& samples, std::string* error);
};

}  // namespace engine
