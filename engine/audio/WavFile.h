#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace engine {

// The game's own sound format, read without a codec library: RIFF WAVE files of 16-bit PCM samples, one
// or two channels. Anything else (other sample formats, Ogg Vorbis, a damaged header) is left to
// libsndfile, which decodes it or says why it cannot.
class WavFile {
 public:
  struct Layout {
    int channels = 0;
    int sampleRate = 0;
    // Whole frames the file holds: a data chunk cut short by the end of the file plays what is there.
    std::size_t frames = 0;
    // Where the first sample starts in the file.
    std::uint64_t dataOffset = 0;
  };

  // The layout of a 16-bit PCM WAV file of one or two channels; nothing when the file is not one.
  static std::optional<Layout> inspect(const std::filesystem::path& path);
  // The interleaved samples of a file `inspect` described; false when it can no longer be read whole.
  static bool readSamples(const std::filesystem::path& path, const Layout& layout, std::vector<std::int16_t>& out);
};

}  // namespace engine
