#pragma once

#include <map>
#include <optional>
#include <string>

#include "app/replay/ReplayScript.h"
#include "engine/input/KeyCode.h"

namespace mechshift::app {

// Plays a replay into the current engine's input, one frame at a time. Frames run a fixed real step
// and are numbered from 1; a step at time t falls in the first frame whose end time reaches t and is fed
// just before that frame, so the frame's input edges see it. Everything is counted in whole frames,
// which keeps a replay exact over long runs.
//
// A press holds its button for one frame; hold, axis and key steps last their duration in whole frames
// (at least one), counted from the frame they start in. Overlapping holds of one button or key keep it down until the last one ends; a later axis
// step replaces an earlier one, and the axis drops to 0 when the step in force ends.
class ReplayPlayer {
 public:
  ReplayPlayer(ReplayScript script, float frameStep);

  // Feeds what is due in `frame`: first the steps that start, then the releases that fall due.
  void beginFrame(long frame);
  // The frame in which the last step ends (0 for an empty replay).
  long lastFrame() const;
  // The run's last frame as the replay's end step gives it, if it has one.
  std::optional<long> endFrame() const;
  // Whole frames of `frameStep` needed to cover `seconds` (a hair's tolerance for decimal times), from
  // 0 (no time, a negative one or NaN) to kMaxFrames.
  static long framesFor(double seconds, double frameStep);
  // Far more frames than ReplayScript::kMaxSeconds holds, and small enough that start + duration frames
  // cannot overflow.
  static constexpr long kMaxFrames = 1L << 40;

 private:
  long frameAt(double time) const;
  long releaseFrame(const ReplayStep& step, long startFrame) const;
  void start(const ReplayStep& step, long frame);
  void click(const ReplayStep& step) const;
  void releaseDue(long frame);

  ReplayScript script_;
  double frameStep_;
  std::size_t next_ = 0;
  std::map<std::string, long, std::less<>> buttonsUntil_;
  std::map<engine::KeyCode, long> keysUntil_;
  std::map<std::string, long, std::less<>> axesUntil_;
};

}  // namespace mechshift::app
