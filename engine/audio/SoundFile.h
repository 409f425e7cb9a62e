#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// Reads and writes sound files: 16-bit PCM WAV (the game's own) directly, everything else (Ogg Vorbis,
// FLAC, other WAV sample formats) through libsndfile, loaded when a file first needs it.
class SoundFile {
 public:
  // The file as a clip named `name`; null with the reason in `error` when it cannot be read. A file
  // longer than `streamAbove` seconds is only checked: the clip names it and is streamed instead. The
  // samples of a 16-bit PCM WAV file are left in it until `readSamples`.
  static std::shared_ptr<AudioClip> read(const std::filesystem::path& path, std::string name, std::string* error,
                                         float streamAbove = 0.0f);
  // Reads the samples a clip has left in its file; a file that can no longer be read leaves the clip
  // without samples (silent), with a warning.
  static void readSamples(AudioClip& clip);
  // 16-bit PCM WAV of interleaved samples.
  static bool writeWav(const std::filesystem::path& path, int sampleRate, int channels,
                       const std::vector<std::int16_t>& samples, std::string* error);
};

// A sound file read a piece at a time, for clips too long to keep in memory.
class SoundStream {
 public:
  // Null when the file cannot be opened.
  static std::unique_ptr<SoundStream> open(const std::filesystem::path& path);
  ~SoundStream();
  SoundStream(const SoundStream&) = delete;
  SoundStream& operator=(const SoundStream&) = delete;

  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  // Fills up to `frames` frames of interleaved samples; when `loop` is set the file starts again at its
  // end, so the returned count falls short only at the end of a file that does not loop (0: finished).
  int read(std::int16_t* out, int frames, bool loop);

 private:
  SoundStream(void* file, int channels, int sampleRate) : file_(file), channels_(channels), sampleRate_(sampleRate) {}

  void* file_;
  int channels_;
  int sampleRate_;
};

}  // namespace engine
