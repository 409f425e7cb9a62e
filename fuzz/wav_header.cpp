// Feeds arbitrary bytes to the WAV reader as a sound file (the player may put any file in the data
// directory's "sounds" folder). A layout it accepts lies inside the file, with one or two channels and
// a sample rate in range, and its samples then read back whole.
#include <vector>

#include "engine/audio/WavFile.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const mechshift::fuzz::MemoryFile file({data, size});
  const auto layout = engine::WavFile::inspect(file.path());
  if (!layout) return 0;
  if (layout->channels < 1 || layout->channels > 2) mechshift::fuzz::broken("wav", "channels out of range");
  if (layout->sampleRate <= 0 || layout->sampleRate > 1'000'000) mechshift::fuzz::broken("wav", "rate out of range");
  const std::uint64_t bytes =
      static_cast<std::uint64_t>(layout->frames) * 2u * static_cast<std::uint64_t>(layout->channels);
  if (layout->dataOffset > size || bytes > size - layout->dataOffset)
    mechshift::fuzz::broken("wav", "samples reach past the end of the file");
  std::vector<std::int16_t> samples;
  if (!engine::WavFile::readSamples(file.path(), *layout, samples))
    mechshift::fuzz::broken("wav", "an accepted layout does not read back");
  if (samples.size() != layout->frames * static_cast<std::size_t>(layout->channels))
    mechshift::fuzz::broken("wav", "sample count does not match the layout");
  return 0;
}
