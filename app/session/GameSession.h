#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "app/cli/Options.h"
#include "app/replay/ReplayPlayer.h"

namespace engine {
class Engine;
}

namespace mechshift::bot {
class AutoPlayer;
}

namespace mechshift::app {

class LogFile;
class ReplayRecorder;

// One run of the game from the command line, whatever front end steps its frames.
//
// Construction checks everything the run needs (the content and its level data are sound, the replay
// parses, the data directory, report and log can be written, the scene exists) and throws UsageError or ReplayError before anything is written.
// start() then opens the log, the data directory and its preferences, applies the --pref values, sets
// the seed, network and language, and builds the first scene, so frame 1 already plays in it. finish()
// saves the preferences and writes the report.
class GameSession {
 public:
  explicit GameSession(Options options);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  void start();
  // Feeds the input of `frame` (numbered from 1) just before it is stepped: the replay's steps, then
  // notes it all for --record. Front ends call it after their own input is fed.
  void beforeFrame(long frame);
  // The bot is done (--autoplay: 2 s after the level's result panel showed).
  bool runOver() const;
  // The last frame a replay with an end step asks for.
  std::optional<long> replayEndFrame() const;
  void finish();

  engine::Engine& engine() { return *engine_; }
  const Options& options() const { return options_; }
  // The replay to feed before each frame, if one was given.
  ReplayPlayer* replay() { return replay_ ? &*replay_ : nullptr; }

  // Every run counts frames of this step when it plays a replay.
  static constexpr float kFrameStep = 1.0f / 60.0f;

 private:
  // Throws ContentError, naming every problem, when a level cannot be played as the content gives it.
  static void requirePlayableLevels();
  int chosenLevel() const;
  void openData();
  void applyPrefs();

  Options options_;
  std::filesystem::path dataDir_;
  std::optional<ReplayPlayer> replay_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<LogFile> logFile_;
  std::unique_ptr<ReplayRecorder> recorder_;
  std::unique_ptr<bot::AutoPlayer> bot_;
};

}  // namespace mechshift::app
