// A fight in level one heard through the loopback device: the capture rises at shots and blasts over
// the music instead of sitting at one level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"

namespace {

using mechshift::testing::GameRun;
using mechshift::testing::runBinary;
using mechshift::testing::TempDir;
using mechshift::testing::writeFile;

// Samples are interleaved, left then right for a stereo file. A file readWav does not recognise
// leaves the zero rate and the empty vector in place, so a test sees them instead of an exception.
struct Wav {
  int channels = 0;
  int rate = 0;
  std::vector<std::int16_t> samples;
};

// Each byte goes through uint8_t first because char may be signed: 0xAC would otherwise
// sign-extend and fill the upper bits. The bytes 44 AC 00 00 give 0xAC44, which is 44100.
std::uint32_t le32(const char* p) {
  return std::uint32_t(std::uint8_t(p[0])) | std::uint32_t(std::uint8_t(p[1])) << 8 |
         std::uint32_t(std::uint8_t(p[2])) << 16 | std::uint32_t(std::uint8_t(p[3])) << 24;
}

// Walks the RIFF chunks by id instead of assuming a fixed header length, so extra chunks before
// the audio are stepped over. The sample format is not examined: data is taken as 16-bit values in
// the byte order of the host.
Wav readWav(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Wav wav;
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return wav;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id = bytes.substr(at, 4);
    const std::size_t size = le32(&bytes[at + 4]);
    const char* body = &bytes[at + 8];
    if (id == "fmt ") {
      wav.channels = std::uint8_t(body[2]) | std::uint8_t(body[3]) << 8;
      wav.rate = static_cast<int>(le32(body + 4));
    } else if (id == "data") {
      // The declared size is capped at the bytes really present, so a cut-off file yields a
      // shorter vector, not a read past the end. Halving drops an odd last byte.
      wav.samples.resize(std::min(size, bytes.size() - at - 8) / 2);
      std::memcpy(wav.samples.data(), body, wav.samples.size() * 2);
    }
    // RIFF pads chunks to an even length without counting the pad byte in the size: a chunk of 5
    // bytes advances by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return wav;
}

// RMS of the stretch from `from` to `to` seconds as a share of full scale, over both channels
// together. The factor 2 presumes stereo: 1.5 s at 44100 Hz begins at index 132300. The divisor is
// the requested length, so time beyond the end of the capture counts as silence.
double rmsBetween(const Wav& wav, double from, double to) {
  const std::size_t begin = static_cast<std::size_t>(from * wav.rate) * 2, end = static_cast<std::size_t>(to * wav.rate) * 2;
  double sum = 0.0;
  for (std::size_t i = begin; i < end && i < wav.samples.size(); ++i) sum += double(wav.samples[i]) * wav.samples[i];
  return std::sqrt(sum / double(end - begin)) / 32768.0;
}

// The stored slider values are decibels on the mixer: the menu music follows the music slider and not
// the sound slider.
TEST(AudioCaptureE2e, MenuMusicFollowsTheStoredMusicVolumeInDecibels) {
  // Each call starts from a new data directory, so the two sliders are the only difference between
  // runs.
  auto menuMusic = [](const char* music, const char* sound) {
    TempDir tmp, scratch;
    GameRun run = runBinary(MECHSHIFT_BIN,
                            {"--headless", "--data-dir", (tmp / "data").string(), "--scene", "MainMenu", "--seconds",
                             "4", "--pref", std::string("Music=") + music, "--pref", std::string("Sound=") + sound,
                             "--audio-capture", (tmp / "menu.wav").string()},
                            scratch.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return rmsBetween(readWav(tmp / "menu.wav"), 1.5, 4.0);
  };
  const double full = menuMusic("0.0", "0.0");
  // Asserted, not expected, because `full` is the divisor of the ratios that follow.
  ASSERT_GT(full, 0.01) << "the menu music plays a second in";
  // Decibels become an amplitude ratio as 10^(dB/20): -20 gives 0.1 and -6 gives 0.501.
  EXPECT_NEAR(menuMusic("-20.0", "0.0") / full, 0.1, 0.005);
  EXPECT_NEAR(menuMusic("-6.0", "0.0") / full, 0.501, 0.02);
  EXPECT_NEAR(menuMusic("0.0", "-80.0") / full, 1.0, 0.01);
}

TEST(AudioCaptureE2e, AFightInLevelOneIsLoudAtShotsAndBlastsWithMusicUnderneath) {
  TempDir tmp, scratch;
  // Through the instruction, forward into the robots, guns, missiles and the power attack.
  writeFile(tmp / "fight.replay",
            "0.5 click btnOk\n1.0 axis Vertical 1 2.5\n1.5 key K 3\n4.5 key H 0.2\n6.0 key P 0.2\n"
            "8.5 axis Horizontal 1 0.8\n9.0 key K 4\n11.0 key H 0.2\n13.5 axis Vertical 1 2\n14.0 key K 5\n"
            "17.0 key P 0.2\n18.5 key H 0.2\n");
  GameRun run = runBinary(MECHSHIFT_BIN,
                          {"--headless", "--data-dir", (tmp / "data").string(), "--scene", "MainScene", "--pref",
                           "Tutorial=1", "--seconds", "20", "--replay", (tmp / "fight.replay").string(),
                           "--audio-capture", (tmp / "fight.wav").string(), "--report", (tmp / "report.json").string()},
                          scratch.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;

  std::ifstream reportFile(tmp / "report.json");
  const nlohmann::json played = nlohmann::json::parse(reportFile)["sound"]["played"];
  for (const char* clip : {"Music", "Shoot", "Impact", "Missile", "PowerAttack", "EnemyShoot", "RobotHurt", "RobotDeath"})
    EXPECT_GT(played.value(clip, 0), 0) << clip << " in " << played.dump();

  const Wav wav = readWav(tmp / "fight.wav");
  ASSERT_EQ(wav.channels, 2);
  ASSERT_EQ(wav.rate, 44100);
  // 20 s of stereo is 1,764,000 values. The windowing below relies on this length: it yields 200
  // levels, enough to skip the first ten.
  ASSERT_EQ(wav.samples.size(), 20u * 44100u * 2u);

  // Loudness per 100 ms, in dB below full scale.
  std::vector<double> levels;
  const std::size_t window = 4410 * 2;
  for (std::size_t at = 0; at + window <= wav.samples.size(); at += window) {
    double sum = 0.0;
    for (std::size_t i = at; i < at + window; ++i) sum += double(wav.samples[i]) * wav.samples[i];
    // Ten times the log of the mean square equals twenty times the log of the RMS. The floor of
    // 1.0 keeps a silent window from taking log10(0) and puts it near -90 dB.
    levels.push_back(10.0 * std::log10(std::max(sum / window, 1.0) / (32768.0 * 32768.0)));
  }
  // From the music's start (a second in) nothing falls silent: the music is always underneath.
  std::vector<double> playing(levels.begin() + 10, levels.end());
  std::sort(playing.begin(), playing.end());
  // With 190 sorted levels left, p10 is index 19 and p90 index 171, so a single odd window cannot
  // decide the spread.
  const double quietest = playing.front(), p10 = playing[playing.size() / 10], p90 = playing[playing.size() * 9 / 10];
  EXPECT_GT(quietest, -60.0);
  EXPECT_GT(p90 - p10, 10.0) << "not one flat level: " << p10 << " to " << p90 << " dB";
  EXPECT_GT(playing.back(), -20.0) << "the loudest blasts stand out";
  EXPECT_LT(playing.back(), -1.0) << "and do not clip";
}

// The pause menu holds every game sound: while paused the capture is the music alone, sample for sample
// the same as a run whose effects are muted.
TEST(AudioCaptureE2e, PausedLevelOneIsTheMusicAlone) {
  // Both runs share one replay and length, which keeps the time windows below comparable between
  // them.
  auto fight = [](const char* sound) {
    TempDir tmp, scratch;
    writeFile(tmp / "pause.replay",
              "0.5 click btnOk\n1.0 axis Vertical 1 2.5\n1.5 key K 5\n6.6 click btnPause\n10.0 click btnResume\n");
    GameRun run = runBinary(MECHSHIFT_BIN,
                            {"--headless", "--data-dir", (tmp / "data").string(), "--scene", "MainScene", "--pref",
                             "Tutorial=1", "--pref", std::string("Sound=") + sound, "--seconds", "10", "--replay",
                             (tmp / "pause.replay").string(), "--audio-capture", (tmp / "pause.wav").string()},
                            scratch.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
    return readWav(tmp / "pause.wav");
  };
  const Wav heard = fight("0.0"), musicOnly = fight("-80.0");
  // The robots call out before the music starts; the sound slider silences them like every effect.
  EXPECT_GT(rmsBetween(heard, 0.0, 0.95), 0.01);
  EXPECT_LT(rmsBetween(musicOnly, 0.0, 0.95), 0.0005);
  // A factor of 1.2 is about 1.6 dB above the music alone.
  EXPECT_GT(rmsBetween(heard, 4.0, 6.5), rmsBetween(musicOnly, 4.0, 6.5) * 1.2) << "the fight is heard over the music";
  // The window lies inside the pause, 0.4 s after the click at 6.6 and 0.1 s before the resume at
  // 10.0.
  const double paused = rmsBetween(heard, 7.0, 9.9);
  EXPECT_GT(paused, 0.005) << "the music plays on under the pause menu";
  // The comparison is of RMS over the window, with a tolerance of 1 percent of the paused level.
  EXPECT_NEAR(paused, rmsBetween(musicOnly, 7.0, 9.9), paused * 0.01) << "and nothing else does";
}

}  // namespace
