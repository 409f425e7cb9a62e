// Which shared libraries a run of the game loads: the headless game starts without the window, GL,
// sound and network libraries, and takes each only when it is wanted (the loader's own record of every object it
// maps, dlopen included, is the witness).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using mechshift::testing::readFile;
using mechshift::testing::TempDir;

// Libraries of the window system, GL and sound servers, by the start of their file names.
const std::vector<std::string> kWindowLibraries = {"libSDL2", "libepoxy", "libGL", "libEGL", "libX11",
                                                   "libwayland", "libxkbcommon", "mechshift-desktop"};
const std::vector<std::string> kSoundLibraries = {"libopenal", "libpulse", "libasound"};
// The game's own sounds are read without the codec libraries.
const std::vector<std::string> kCodecLibraries = {"libsndfile", "libvorbis", "libFLAC", "libopus", "libmpg123"};
// A run that makes no web request has no use for libcurl and the TLS libraries it pulls in.
const std::vector<std::string> kNetworkLibraries = {"libcurl", "libssl", "libgnutls"};

struct LoadedRun {
  int exitCode = -1;
  std::string err;
  // The file names (no folder) of every object the loader mapped.
  std::set<std::string> loaded;
};

LoadedRun runLogged(const std::vector<std::string>& args, const std::vector<std::string>& environment = {}) {
  TempDir scratch;
  std::vector<std::string> env = environment;
  env.push_back("LD_DEBUG=files");
  env.push_back("LD_DEBUG_OUTPUT=" + (scratch / "loader").string());
  auto game = mechshift::testing::runBinary(MECHSHIFT_BIN, args, scratch.path(), env);
  LoadedRun run{game.exitCode, game.err, {}};
  // The loader writes loader.PID; its lines read "PID: file=NAME [0];  needed by ..." or "... dynamically
  // loaded by ...".
  for (const auto& entry : fs::directory_iterator(scratch.path())) {
    if (entry.path().filename().string().rfind("loader.", 0) != 0) continue;
    const std::string log = readFile(entry.path());
    for (std::size_t at = log.find("file="); at != std::string::npos; at = log.find("file=", at + 1)) {
      const std::size_t start = at + 5;
      const std::string name = log.substr(start, log.find_first_of(" \t\n", start) - start);
      run.loaded.insert(fs::path(name).filename().string());
    }
  }
  return run;
}

std::vector<std::string> loadedOf(const LoadedRun& run, const std::vector<std::string>& prefixes) {
  std::vector<std::string> found;
  for (const std::string& name : run.loaded)
    for (const std::string& prefix : prefixes)
      if (name.rfind(prefix, 0) == 0) found.push_back(name);
  return found;
}

std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += name + " ";
  return text;
}

TEST(LibrariesE2e, TheHeadlessGameLoadsNoWindowGlSoundOrNetworkLibrary) {
  TempDir tmp;
  LoadedRun run = runLogged({"--headless", "--frames", "30", "--data-dir", (tmp / "data").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The record is there: the game's own libraries are in it.
  ASSERT_FALSE(loadedOf(run, {"libBulletDynamics"}).empty()) << listed({run.loaded.begin(), run.loaded.end()});
  EXPECT_EQ(listed(loadedOf(run, kWindowLibraries)), "");
  EXPECT_EQ(listed(loadedOf(run, kSoundLibraries)), "");
  EXPECT_EQ(listed(loadedOf(run, kNetworkLibraries)), "");
  EXPECT_EQ(listed(loadedOf(run, kCodecLibraries)), "");
}

TEST(LibrariesE2e, AnAudioCaptureLoadsTheSoundLibraryButNoWindow) {
  TempDir tmp;
  LoadedRun run = runLogged({"--headless", "--frames", "30", "--data-dir", (tmp / "data").string(), "--audio-capture",
                       (tmp / "capture.wav").string()},
                      {"ALSOFT_DRIVERS=null"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FALSE(loadedOf(run, {"libopenal"}).empty()) << listed({run.loaded.begin(), run.loaded.end()});
  EXPECT_TRUE(fs::file_size(tmp / "capture.wav") > 44);
  EXPECT_EQ(listed(loadedOf(run, kWindowLibraries)), "");
}

TEST(LibrariesE2e, AskingForAWindowLoadsTheDesktopModuleWithEverySymbolItNeeds) {
  // A display driver that shows nothing: the module loads (every symbol resolved at once), says there is
  // no screen, and the game plays headless.
  TempDir tmp;
  LoadedRun run = runLogged({"--frames", "2", "--data-dir", (tmp / "data").string()}, {"SDL_VIDEODRIVER=offscreen"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string all = listed({run.loaded.begin(), run.loaded.end()});
  EXPECT_FALSE(loadedOf(run, {"mechshift-desktop"}).empty()) << all;
  EXPECT_FALSE(loadedOf(run, {"libSDL2"}).empty()) << all;
  EXPECT_NE(run.err.find("'offscreen' is not a screen"), std::string::npos) << run.err;
}

}  // namespace
