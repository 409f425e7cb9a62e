#include "engine/audio/SoundFile.h"

#include <sndfile.h>

namespace engine {

std::shared_ptr<AudioClip> SoundFile::read(const std::filesystem::path& path, std::string name, std::string* error) {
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

}  // namespace engine
