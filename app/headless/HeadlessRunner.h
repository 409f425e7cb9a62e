#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "app/cli/Options.h"
#include "app/replay/ReplayPlayer.h"

namespace engine {
class Engine;
}

namespace mechshift::app {

class LogFile;

// The game without a window: fixed 1/60 s frames, input from a replay, a report at the end.
//
// Construction checks everything the run needs (the replay parses, the data directory, report and log
// can be written, the scene exists) and throws UsageError or ReplayError before anything is written.
// run() then opens the data directory and its preferences, applies the --pref values, sets the seed,
// network and language, loads the first scene and plays the frames.
class HeadlessRunner {
 public:
  static constexpr float kFrameStep = 1.0f / 60.0f;
  // Without --frames or --seconds a run lasts this long, or until one second after the replay's last
  // step if that is later.
  static constexpr double kDefaultSeconds = 10.0;

  explicit HeadlessRunner(Options options);
  ~HeadlessRunner();
  HeadlessRunner(const HeadlessRunner&) = delete;
  HeadlessRunner& operator=(const HeadlessRunner&) = delete;

  // Plays the run; returns the process exit code.
  int run();
  // How many frames run() plays unless the game quits first.
  long frameLimit() const { return frameLimit_; }
  engine::Engine& engine() { return *engine_; }

 private:
  void prepareData();
  void playFrames();

  Options options_;
  std::filesystem::path dataDir_;
  std::optional<ReplayPlayer> replay_;
  long frameLimit_ = 0;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<LogFile> logFile_;
};

}  // namespace mechshift::app
