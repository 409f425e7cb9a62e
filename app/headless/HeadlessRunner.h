#pragma once

#include "app/cli/Options.h"
#include "app/session/GameSession.h"

namespace mechshift::app {

// The game without a window: fixed 1/60 s frames, input from a replay, a report at the end.
// Construction checks the command line's files and names (see GameSession) and writes nothing.
class HeadlessRunner {
 public:
  static constexpr float kFrameStep = GameSession::kFrameStep;
  // Without --frames or --seconds a run lasts this long, or until one second after the replay's last
  // step if that is later.
  static constexpr double kDefaultSeconds = 10.0;
  // The bot ends its own run; this only bounds one that never reaches a result.
  static constexpr double kAutoplaySeconds = 900.0;

  explicit HeadlessRunner(Options options);

  // Plays the run; returns the process exit code.
  int run();
  // How many frames run() plays unless the game quits first.
  long frameLimit() const { return frameLimit_; }
  engine::Engine& engine() { return session_.engine(); }

 private:
  GameSession session_;
  long frameLimit_ = 0;
};

}  // namespace mechshift::app
