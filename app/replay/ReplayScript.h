#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"

namespace mechshift::app {

// One line of a replay: at `time` seconds of run time, do `action` on `target`.
struct ReplayStep {
  enum class Action { Click, Press, Hold, Axis, Key, End };

  double time = 0.0;
  Action action = Action::Press;
  // Object path or name (click), button name (press, hold), axis name, or key name.
  std::string target;
  // Axis value.
  float value = 0.0f;
  // The key of a key step.
  engine::KeyCode key = engine::KeyCode::None;
  // How long a hold, axis or key lasts, in seconds.
  double duration = 0.0;
  int line = 0;
};

// A replay file that could not be read or parsed; the message names the file and, for a bad line, its
// number, and is one line ready for stderr.
class ReplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A replay parsed whole before the run starts, so a bad line stops the run before anything is written.
// Steps are kept in time order; steps at the same time keep their file order.
//
// One step per line, times in seconds of run time, '#' starts a comment:
//   0.5  click MainMenu/btnPlay    the button at this object path, or the one object of that name
//   2.0  press Jump                button down for one frame
//   2.0  hold Sprint 2.5           button held for 2.5 s
//   3.0  axis Vertical 1.0 1.5     axis at 1.0 for 1.5 s, then 0
//   4.0  key K 0.2                 key held for 0.2 s (names as engine::keyCodeFromName reads them)
//   9.5  end                       the run's last frame (written by --record); steps after it never play
class ReplayScript {
 public:
  // The longest time a replay or the command line may name, in seconds (about 116 days): far beyond any
  // run, and small enough that every frame count fits in a long and a double counts frames exactly.
  static constexpr double kMaxSeconds = 1e7;
  // A replay is a text of a few kilobytes; a larger file is not read.
  static constexpr std::size_t kMaxFileBytes = 16u << 20;

  // `source` names the text in error messages (usually the file name). Times and durations above
  // kMaxSeconds are refused with the line.
  static ReplayScript parse(std::string_view text, const std::string& source = "replay");
  // Only a regular file of at most kMaxFileBytes is read (a FIFO or device is refused, not waited on).
  static ReplayScript load(const std::string& path);

  const std::vector<ReplayStep>& steps() const { return steps_; }
  // The time of the earliest end step, if there is one.
  std::optional<double> endTime() const;
  bool empty() const { return steps_.empty(); }

 private:
  std::vector<ReplayStep> steps_;
};

}  // namespace mechshift::app
