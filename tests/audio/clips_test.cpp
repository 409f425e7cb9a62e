/*
 * Exercises loading of sound clips by name from a list of folders, and the WAV reader beneath it.
 * Tests write real files into a temporary user and game folder, hand the folders to the engine's
 * clip store, then look at the clip's measurements, its samples and the warnings logged. Files are
 * either written by the engine's own writer or put together byte by byte, so that headers can be
 * unusual or untrue. A clip's length and frame count are known at loading, while 16-bit samples
 * arrive only with a later readSamples call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>

#include "engine/audio/AudioClips.h"
#include "engine/audio/SoundFile.h"
#include "engine/audio/WavFile.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

using mechshift::testing::TempDir;

class ClipsTest : public mechshift::testing::EngineTest {
 protected:
  // Creating the child folder x also creates user and game above it, which the tests then write
  // into.
  ClipsTest() {
    std::filesystem::create_directories(user / "x");
    std::filesystem::create_directories(game / "x");
  }
  engine::AudioClips& clips() { return engine.system<engine::AudioClips>(); }
  // Every sample has the same value, as the tests look at sizes and not at sound. Length is frames
  // over rate: 11025 frames at 22050 Hz last 0.5 seconds, with one channel or two.
  static void writeTone(const std::filesystem::path& path, int frames, int channels = 1, int rate = 22050) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames * channels), 1000);
    std::string error;
    ASSERT_TRUE(engine::SoundFile::writeWav(path, rate, channels, samples, &error)) << error;
  }
  // The name is matched with its quotation marks, so a warning about a longer name or a file name
  // such as Noise.ogg is not counted for Noise.
  int warningsNaming(const std::string& name) const {
    return static_cast<int>(std::count_if(log.entries().begin(), log.entries().end(), [&](const engine::LogEntry& e) {
      return e.level == engine::LogLevel::Warning && e.text.find("\"" + name + "\"") != std::string::npos;
    }));
  }

  // tmp must stay declared before user and game, since members are initialised in declaration
  // order and both paths are built from it.
  TempDir tmp;
  std::filesystem::path user = tmp / "user", game = tmp / "game";
};

TEST_F(ClipsTest, ReadsOnceSharesAndLetsTheFirstFolderReplaceBySameName) {
  writeTone(game / "Shot.wav", 11025);
  writeTone(game / "Boom.wav", 22050, 2);
  writeTone(user / "Boom.wav", 4410);
  clips().setFolders({user, game});

  auto shot = clips().load("Shot");
  EXPECT_TRUE(shot->audible());
  EXPECT_FLOAT_EQ(shot->length, 0.5f) << "the length is the file's";
  EXPECT_EQ(clips().load("Shot"), shot) << "one copy, shared";
  // The static get must reach the same store as clips(). The two Boom files differ in length and
  // channels, so the result tells which was read: 4410 mono frames give 0.2 seconds, the game's
  // 22050 stereo frames would give 1.
  auto boom = engine::AudioClips::get("Boom");
  EXPECT_FLOAT_EQ(boom->length, 0.2f) << "the player's file wins";
  EXPECT_EQ(boom->channels, 1);
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(ClipsTest, MissingOrBrokenFilesAreNamedOnceAndStaySilent) {
  std::ofstream(game / "Broken.wav") << "RIFF but not really a sound";
  std::ofstream(user / "Noise.ogg") << "OggS?";
  // A good Noise.wav in the second folder must not stand in for the broken Noise.ogg in the first:
  // the name is matched without its extension, and the first folder decides.
  writeTone(game / "Noise.wav", 100);
  clips().setFolders({user, game});
  for (const char* name : {"Missing", "Broken", "Noise"}) {
    SCOPED_TRACE(name);
    // Asking three times shows that the failure is remembered: the clip stays silent and the
    // warning is not repeated.
    for (int i = 0; i < 3; ++i) {
      auto clip = clips().load(name);
      EXPECT_FALSE(clip->audible());
      EXPECT_FLOAT_EQ(clip->length, 0.0f);
    }
    EXPECT_EQ(warningsNaming(name), 1);
  }
  EXPECT_TRUE(std::any_of(log.entries().begin(), log.entries().end(), [](const engine::LogEntry& e) {
    return e.text.find("Noise.ogg") != std::string::npos;
  })) << "a broken replacement is named by its file, not silently skipped";
}

// A WAV file written byte by byte: RIFF header, then the chunks given.
std::string riff(const std::string& chunks) {
  auto le32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  // The RIFF size leaves out its own first eight bytes, so it counts the four of WAVE plus the
  // chunks.
  return "RIFF" + le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}
// size is written as given and may differ from the body, which lets a test make a header lie. The
// padding byte that follows an odd chunk is added only when the size is true: "abc" with 3 takes 8
// + 3 + 1 = 12 bytes, while seven bytes declared as 200 get none.
std::string chunk(const std::string& id, const std::string& body, std::uint32_t size) {
  auto le32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  return id + le32(size) + body + (size % 2 && body.size() == size ? std::string(1, '\0') : std::string());
}
std::string format(std::uint16_t code, int channels, int rate, int bits, bool extensible) {
  auto le16 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8)}; };
  auto le32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  // Bytes per frame: 2 channels of 16 bits make 4, and at 8000 Hz that gives 32000 bytes a second.
  const int block = channels * bits / 8;
  std::string body =
      le16(extensible ? 0xFFFE : code) + le16(channels) + le32(rate) + le32(rate * block) + le16(block) + le16(bits);
  // The extensible layout puts 0xFFFE where the code usually stands and moves the real code to the
  // start of the sub-format field. The 22 counts the bytes that follow it: 2 + 4 + 2 + 14. The
  // last 14 are filler, so the body grows from 16 bytes to 40.
  if (extensible) body += le16(22) + le16(bits) + le32(0) + le16(code) + std::string(14, '\x01');
  return chunk("fmt ", body, static_cast<std::uint32_t>(body.size()));
}
std::string pcm(const std::vector<std::int16_t>& samples) {
  std::string bytes;
  // Low byte first whatever the machine's own order: -200 is 0xFF38 and is written as 38 FF.
  for (std::int16_t v : samples) bytes += std::string{char(v & 0xFF), char((v >> 8) & 0xFF)};
  return bytes;
}

// The game's own files (16-bit PCM WAV) are measured from their header and read only when first played,
// whatever chunks come before the samples and however their header is laid out; a file cut short
// plays the whole frames it holds.
TEST_F(ClipsTest, SixteenBitWavFilesAreMeasuredNowAndReadWhenPlayed) {
  // The two ends of the 16-bit range are included, so a sign or byte order mistake in reading
  // would show.
  const std::vector<std::int16_t> tone = {100, -200, 300, -400, 500, -600, 32767, -32768};
  const std::string data = pcm(tone);
  struct Case {
    const char* name;
    std::string file;
    int channels;
    std::vector<std::int16_t> expected;
  };
  const Case cases[] = {
      {"Mono", riff(format(1, 1, 8000, 16, false) + chunk("data", data, 16)), 1, tone},
      {"StereoExtensible", riff(format(1, 2, 8000, 16, true) + chunk("data", data, 16)), 2, tone},
      {"OddChunkFirst", riff(chunk("LIST", "abc", 3) + format(1, 1, 8000, 16, false) + chunk("data", data, 16)), 1,
       tone},
      // The header promises 100 frames; the file ends after three and a half.
      {"CutShort", riff(format(1, 1, 8000, 16, false) + chunk("data", data.substr(0, 7), 200)), 1, {100, -200, 300}},
  };
  for (const Case& c : cases) std::ofstream(game / (std::string(c.name) + ".wav"), std::ios::binary) << c.file;
  clips().setFolders({game});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = clips().load(c.name);
    ASSERT_TRUE(clip->audible());
    EXPECT_EQ(clip->channels, c.channels);
    EXPECT_EQ(clip->sampleRate, 8000);
    // expected holds interleaved samples, so the eight values are 8 frames in mono but 4 in
    // stereo.
    const std::size_t frames = c.expected.size() / static_cast<std::size_t>(c.channels);
    EXPECT_EQ(clip->frames(), frames);
    EXPECT_FLOAT_EQ(clip->length, static_cast<float>(frames) / 8000.0f);
    EXPECT_TRUE(clip->samples.empty()) << "not read before it is played";
    // Called directly in place of playing the clip, so the test needs no mixer.
    engine::SoundFile::readSamples(*clip);
    EXPECT_EQ(clip->samples, c.expected);
    EXPECT_TRUE(clip->audible());
  }
  EXPECT_EQ(warningsNaming("Mono"), 0);
}

// Other sample formats are decoded through the codec library at once; a game file that is gone by the
// time it is played leaves its clip silent, with a warning naming it.
TEST_F(ClipsTest, OtherWavFormatsAreDecodedAtOnceAndAVanishedFileIsSilent) {
  // 8-bit WAV samples are unsigned with silence at 0x80, so the four bytes decode to zero, near
  // the top, near the bottom and zero again.
  std::string eightBit = riff(format(1, 1, 8000, 8, false) +
                              chunk("data", std::string{char(0x80), char(0xFF), char(0x00), char(0x80)}, 4));
  std::ofstream(game / "EightBit.wav", std::ios::binary) << eightBit;
  writeTone(game / "Gone.wav", 50);
  clips().setFolders({game});
  auto eight = clips().load("EightBit");
  ASSERT_TRUE(eight->audible());
  ASSERT_EQ(eight->samples.size(), 4u) << "decoded when read";
  EXPECT_EQ(eight->samples[0], 0);
  EXPECT_GT(eight->samples[1], 32000);
  EXPECT_LT(eight->samples[2], -32000);

  auto gone = clips().load("Gone");
  // Audible here rests on the header alone. Removing the file before any sample is read makes the
  // later read fail, and that turns the clip silent.
  ASSERT_TRUE(gone->audible());
  std::filesystem::remove(game / "Gone.wav");
  engine::SoundFile::readSamples(*gone);
  EXPECT_TRUE(gone->samples.empty());
  EXPECT_FALSE(gone->audible());
  EXPECT_EQ(warningsNaming("Gone"), 1);
}

// Damaged or unusual headers: the reader either measures what the file really holds or leaves the file
// to the codec library, and never describes samples past the end of the file.
TEST(WavHeader, DamagedHeadersAreMeasuredWithinTheFileOrLeftToTheCodecLibrary) {
  const std::string data = pcm({1, 2, 3, 4, 5, 6});
  const std::string mono = format(1, 1, 8000, 16, false);
  struct Case {
    const char* name;
    std::string file;
    std::optional<std::size_t> frames;  // nothing: not read here
  };
  // mono is a whole chunk, so substr(8, ...) skips its id and size to reuse the bare body. Lengths
  // are picked so that one thing at a time is wrong: 12 bytes are two whole frames of three
  // channels and three of 32-bit floats, so those cases are turned away for their format, not
  // their size. An empty data chunk is measured as 0 frames, while a file without one gives no
  // layout.
  const Case cases[] = {
      {"DataChunkLongerThanTheFile", riff(mono + chunk("data", data, 0xFFFFFFFFu)), 6},
      {"HugeChunkBeforeTheFormat", riff(chunk("LIST", "", 0xFFFFFFF0u) + mono + chunk("data", data, 12)), std::nullopt},
      {"DataBeforeTheFormat", riff(chunk("data", data, 12) + mono), std::nullopt},
      {"FormatCutShort", riff(chunk("fmt ", mono.substr(8, 10), 16)), std::nullopt},
      {"FormatSmallerThanItMustBe", riff(chunk("fmt ", mono.substr(8, 12), 12) + chunk("data", data, 12)),
       std::nullopt},
      {"ThreeChannels", riff(format(1, 3, 8000, 16, false) + chunk("data", data, 12)), std::nullopt},
      {"FloatSamples", riff(format(3, 1, 8000, 32, false) + chunk("data", data, 12)), std::nullopt},
      {"NoDataChunk", riff(mono), std::nullopt},
      {"EmptyData", riff(mono + chunk("data", "", 0)), 0},
      {"OddTrailingByte", riff(mono + chunk("data", data + "x", 13)), 6},
      {"NotRiff", "RIFX" + riff(mono).substr(4), std::nullopt},
  };
  TempDir tmp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path path = tmp / (std::string(c.name) + ".wav");
    std::ofstream(path, std::ios::binary) << c.file;
    const auto layout = engine::WavFile::inspect(path);
    ASSERT_EQ(layout.has_value(), c.frames.has_value());
    if (!layout) continue;
    EXPECT_EQ(layout->frames, *c.frames);
    // Each measured case is 16-bit mono, hence two bytes a frame. With the overlong data chunk the
    // samples start at 12 + 24 + 8 = 44 and six frames end at 56, exactly the file's size.
    EXPECT_LE(layout->dataOffset + layout->frames * 2, c.file.size());
    std::vector<std::int16_t> samples;
    ASSERT_TRUE(engine::WavFile::readSamples(path, *layout, samples));
    const std::vector<std::int16_t> written = {1, 2, 3, 4, 5, 6};
    // The samples must be the first ones written, as many as were measured; for the empty chunk
    // that is an empty list.
    EXPECT_EQ(samples, std::vector<std::int16_t>(written.begin(), written.begin() + static_cast<long>(*c.frames)));
  }
}

TEST_F(ClipsTest, ClipsHandedOutBeforeTheFoldersAreKnownAreReadInPlace) {
  writeTone(game / "Theme.wav", 44100);
  auto early = clips().load("Theme");
  EXPECT_FALSE(early->audible());
  EXPECT_TRUE(log.entries().empty()) << "nothing to warn about before there is a folder";
  // Setting the folders fills in the clip already handed out instead of making a new one, so the
  // pointer taken earlier stays valid and is what the next load returns.
  clips().setFolders({user, game});
  EXPECT_TRUE(early->audible()) << "every holder of the clip now hears the file";
  EXPECT_FLOAT_EQ(early->length, 2.0f);
  EXPECT_EQ(clips().load("Theme"), early);
}

}  // namespace
