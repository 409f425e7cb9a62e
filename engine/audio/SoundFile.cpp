/*
 * Turns sound files into clips and reads long ones piecewise. read() tries the built-in WAV layout
 * first and goes to libsndfile only when that does not match. A clip leaves it in one of three
 * states: samples decoded, samples still unread in a WAV file, or a path to stream from.
 * readSamples() settles the second state, and SoundStream serves the third through libsndfile, WAV
 * files included.
 */
#include "engine/audio/SoundFile.h"

#include "engine/audio/SndFile.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// `error` may be null, and is written only on failure.
const SndFile* library(std::string* error) {
  std::string reason;
  const SndFile* sf = SndFile::load(&reason);
  if (!sf && error) *error = "no libsndfile (" + reason + ")";
  return sf;
}

// A file of the game's own format: its length from the header, its samples read when first played.
std::shared_ptr<AudioClip> fromWav(const std::filesystem::path& path, std::string name, const WavFile::Layout& wav,
                                   std::string* error, float streamAbove) {
  if (wav.frames == 0) {
    if (error) *error = "no samples";
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = wav.sampleRate;
  clip->channels = wav.channels;
  // 44100 frames at 22050 Hz last 2 seconds.
  clip->length = static_cast<float>(wav.frames) / static_cast<float>(wav.sampleRate);
  // A limit of 0 turns streaming off, and a clip exactly at the limit is not streamed.
  if (streamAbove > 0.0f && clip->length > streamAbove)
    clip->streamFrom = path;
  else
    clip->unread = AudioClip::Unread{path, wav.dataOffset, wav.frames};
  return clip;
}

}  // namespace

std::shared_ptr<AudioClip> SoundFile::read(const std::filesystem::path& path, std::string name, std::string* error,
                                           float streamAbove) {
  if (const std::optional<WavFile::Layout> wav = WavFile::inspect(path))
    return fromWav(path, std::move(name), *wav, error, streamAbove);
  const SndFile* sf = library(error);
  if (!sf) return nullptr;
  SF_INFO info{};
  SNDFILE* file = sf->open(path.c_str(), SFM_READ, &info);
  if (!file) {
    // There is no handle after a failed open, so the message is asked for with null.
    if (error) *error = sf->strerror(nullptr);
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  if (info.frames <= 0 || info.samplerate <= 0 || info.channels <= 0 || info.channels > 2) {
    sf->close(file);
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
    // The count is in frames: 256 for mono, 128 for stereo, so the probe buffer is never overrun.
    const bool decodes = sf->readf_short(file, probe, 256 / info.channels) > 0;
    sf->close(file);
    if (!decodes) {
      if (error) *error = "no samples could be decoded";
      return nullptr;
    }
    clip->length = seconds;
    clip->streamFrom = path;
    return clip;
  }
  clip->samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
  // May return fewer frames than the header promised; the length below is therefore taken from
  // `got`.
  sf_count_t got = sf->readf_short(file, clip->samples.data(), info.frames);
  sf->close(file);
  if (got <= 0) {
    if (error) *error = "no samples could be decoded";
    return nullptr;
  }
  // A truncated file plays what it holds.
  clip->samples.resize(static_cast<std::size_t>(got) * static_cast<std::size_t>(info.channels));
  clip->length = static_cast<float>(got) / static_cast<float>(info.samplerate);
  return clip;
}

void SoundFile::readSamples(AudioClip& clip) {
  if (!clip.unread) return;
  // Taken out and cleared before reading, so a failed read is tried once and not at every later
  // play.
  const AudioClip::Unread unread = std::move(*clip.unread);
  clip.unread.reset();
  const WavFile::Layout layout{clip.channels, clip.sampleRate, unread.frames, unread.offset};
  if (!WavFile::readSamples(unread.file, layout, clip.samples))
    Log::warning("Sound file " + unread.file.string() + " can no longer be read; \"" + clip.name + "\" stays silent");
}

bool SoundFile::writeWav(const std::filesystem::path& path, int sampleRate, int channels,
                         const std::vector<std::int16_t>& samples, std::string* error) {
  const SndFile* sf = library(error);
  if (!sf) return false;
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf->open(path.c_str(), SFM_WRITE, &info);
  if (!file) {
    if (error) *error = sf->strerror(nullptr);
    return false;
  }
  // Counts whole frames, so 5 samples in stereo write 2 frames and drop the last sample.
  // `channels` must not be 0.
  const sf_count_t frames = static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels));
  const bool ok = sf->writef_short(file, samples.data(), frames) == frames;
  // The message belongs to the open handle, so it is fetched before the close.
  if (!ok && error) *error = sf->strerror(file);
  sf->close(file);
  return ok;
}

std::unique_ptr<SoundStream> SoundStream::open(const std::filesystem::path& path) {
  const SndFile* sf = library(nullptr);
  if (!sf) return nullptr;
  SF_INFO info{};
  SNDFILE* file = sf->open(path.c_str(), SFM_READ, &info);
  if (!file) return nullptr;
  if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
    sf->close(file);
    return nullptr;
  }
  // The constructor is private, out of reach of make_unique. From here the stream owns the handle
  // and its destructor closes it.
  return std::unique_ptr<SoundStream>(new SoundStream(file, info.channels, info.samplerate));
}

// A stream exists only after load() succeeded, and that table is kept, so the pointer is not null
// here.
SoundStream::~SoundStream() { SndFile::load()->close(static_cast<SNDFILE*>(file_)); }

// `out` must hold `frames` times the channel count. With a looping file of 3000 frames, a request
// for 8192 takes 3000, 3000 and 2192, and the next call goes on from frame 2192.
int SoundStream::read(std::int16_t* out, int frames, bool loop) {
  const SndFile& sf = *SndFile::load();
  auto* file = static_cast<SNDFILE*>(file_);
  int filled = 0;
  bool rewound = false;
  while (filled < frames) {
    sf_count_t got = sf.readf_short(file, out + static_cast<std::ptrdiff_t>(filled) * channels_, frames - filled);
    if (got > 0) {
      filled += static_cast<int>(got);
      // Data arrived, so the next end of file may rewind again; a clip shorter than the request
      // can wrap several times in one call.
      rewound = false;
      continue;
    }
    // At the end: a loop carries straight on from the start, sample for sample, so there is no gap. A
    // file that gives nothing even from its start is not looped forever.
    if (!loop || rewound || sf.seek(file, 0, SEEK_SET) < 0) break;
    rewound = true;
  }
  return filled;
}

}  // namespace engine
