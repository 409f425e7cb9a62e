#pragma once

#include <functional>

#include "engine/anim/AnimationClip.h"

namespace engine {

// Where a clip is in its playing, and which of its events fall due as it moves. An event fires once
// for every pass of the clip over its time; an event at 0 fires as soon as the clip starts.
class ClipPlayhead {
 public:
  // Called for each event that falls due, in time order; returning false stops the advance (the object
  // went away or stopped animating inside the call).
  using EventSink = std::function<bool(const AnimationEvent&)>;

  // Back to the start (or to a point of the clip); events at that very time fall due on the next advance.
  void restart(const AnimationClip& clip, float normalizedTime = 0.0f);
  // Moves by `seconds` (negative or non-finite steps are ignored). False if the sink stopped it.
  bool advance(const AnimationClip& clip, float seconds, const EventSink& sink);

  // Seconds since the start, not wrapped.
  double time() const { return time_; }
  // Passes completed plus the fraction of the current one; a clip that does not loop keeps counting past 1.
  float normalizedTime(const AnimationClip& clip) const { return static_cast<float>(time_ / clip.length); }
  // Where the pose is within the clip, in seconds: wrapped for looping clips, held at the end otherwise.
  float clipTime(const AnimationClip& clip) const;
  bool finished(const AnimationClip& clip) const { return !clip.loop && time_ >= clip.length; }

 private:
  double time_ = 0.0;
  // The start time itself is still due (nothing has fired since the restart).
  bool startDue_ = true;
};

}  // namespace engine
