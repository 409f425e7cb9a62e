#include "engine/audio/SoundFile.h"

#include <sndfile.h>

namespace engine {

std::shared_ptr<AudioClip> SoundFile::read(const std::filesystem::path& path, std::string name, std::string* error,
                                           float streamAbove) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    if (error) *error = sf_strerror(nullptr);
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  if (info.frames <= 0 || info.samplerate <= 0 || info.channels <= 0 || info.channels > 2) {
    sf_close(file);
    if (error) *error = info.channels > 2 ? "more than two channels" : "no samples";
    return nullptr;
  }
  clip->sampleRate = info.samplerate;
  clip->channels = info.channels;
  const float seconds = static_cast<float>(info.frames) / static_cast<float>(info.samplerate);
  if (streamAbove > 0.0f && seconds > streamAbove) {
    // Checked by decoding its first block, so a file that only looks like sound is refused now, not
    // when it is first played.
    std::int16_t probe[256];
    const bool decodes = sf_readf_short(file, probe, 256 / info.channels) > 0;
    sf_close(file);
    if (!decodes) {
      if (error) *error = "no samples could be decoded";
      return nullptr;
    }
    clip->length = seconds;
    clip->streamFrom = path;
    return clip;
  }
  clip->samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
  sf_count_t got = sf_readf_short(file, clip->samples.data(), info.frames);
  sf_close(file);
  if (got <= 0) {
    if (error) *error = "no samples could be decoded";
    return nullptr;
  }
  // A truncated file plays what it holds.
  clip->samples.resize(static_cast<std::size_t>(got) * static_cast<std::size_t>(info.channels));
  clip->length = static_cast<float>(got) / static_cast<float>(info.samplerate);
  return clip;
}

bool SoundFile::writeWav(const std::filesystem::path& path, int sampleRate, int channels,
                         const std::vector<std::int16_t>& samples, std::string* error) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) {
    if (error) *error = sf_strerror(nullptr);
    return false;
  }
  const sf_count_t frames = static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels));
  const bool ok = sf_writef_short(file, samples.data(), frames) == frames;
  if (!ok && error) *error = sf_strerror(file);
  sf_close(file);
  return ok;
}

std::unique_ptr<SoundStream> SoundStream::open(const std::filesystem::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return nullptr;
  if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
    sf_close(file);
    return nullptr;
  }
  return std::unique_ptr<SoundStream>(new SoundStream(file, info.channels, info.samplerate));
}

SoundStream::~SoundStream() { sf_close(static_cast<SNDFILE*>(file_)); }

int SoundStream::read(std::int16_t* out, int frames, bool loop) {
  auto* file = static_cast<SNDFILE*>(file_);
  int filled = 0;
  bool rewound = false;
  while (filled < frames) {
    sf_count_t got = sf_readf_short(file, out + static_cast<std::ptrdiff_t>(filled) * channels_, frames - filled);
    if (got > 0) {
      filled += static_cast<int>(got);
      rewound = false;
      continue;
    }
    // At the end: a loop carries straight on from the start, sample for sample, so there is no gap. A
    // file that gives nothing even from its start is not looped forever.
    if (!loop || rewound || sf_seek(file, 0, SEEK_SET) < 0) break;
    rewound = true;
  }
  return filled;
}

}  // namespace engine
