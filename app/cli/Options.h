#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/PreferenceValue.h"

namespace mechshift::app {

// A preference given on the command line, typed the way the store keeps it.
struct PrefAssignment {
  std::string key;
  engine::PreferenceValue value;
};

// Everything the command line can ask for. Paths are kept as given; the runner resolves and checks them.
// A picture of the window to write once the game has run this long.
struct ScreenshotRequest {
  double seconds = 0.0;
  std::string file;
};

struct Options {
  // Runs without a seed are still reproducible: the generator always starts from this one.
  static constexpr std::uint64_t kDefaultSeed = 1;

  bool headless = false;
  bool help = false;
  bool version = false;
  // Print every clickable replay target (object path) as it appears, with the run time it appeared at.
  bool listTargets = false;
  // The bot plays the current level; the run ends 2 s after the level's result panel shows.
  bool autoplay = false;
  // Log the state hash every this many frames.
  std::optional<long> hashEvery;
  std::optional<std::string> dataDir;
  std::optional<long> frames;
  std::optional<double> seconds;
  std::optional<std::string> scene;
  std::optional<std::string> replay;
  std::optional<std::string> record;
  std::optional<std::string> report;
  std::optional<std::string> audioCapture;
  std::optional<std::string> log;
  std::uint64_t seed = kDefaultSeed;
  bool offline = false;
  std::optional<std::string> configBase;
  std::optional<std::string> lang;
  // File name in the data directory that analytics events are appended to, for this run only.
  std::optional<std::string> analyticsFile;
  std::vector<PrefAssignment> prefs;
  std::vector<ScreenshotRequest> screenshots;
  std::optional<std::string> frameLog;
};

}  // namespace mechshift::app
