/*
 * Keeps a running time that is never wrapped and, on each advance, reports the clip events lying
 * between the old time and the new one. Wrapping happens only when the pose time is asked for.
 */
#include "engine/anim/ClipPlayhead.h"

#include <cmath>

namespace engine {

void ClipPlayhead::restart(const AnimationClip& clip, float normalizedTime) {
  time_ = std::isfinite(normalizedTime) && normalizedTime > 0.0f ? double(normalizedTime) * clip.length : 0.0;
  startDue_ = true;
}

float ClipPlayhead::clipTime(const AnimationClip& clip) const {
  if (!clip.loop) return static_cast<float>(std::min<double>(time_, clip.length));
  return static_cast<float>(std::fmod(time_, double(clip.length)));
}

bool ClipPlayhead::advance(const AnimationClip& clip, float seconds, const EventSink& sink) {
  if (!std::isfinite(seconds) || seconds < 0.0f) seconds = 0.0f;
  const double from = time_;
  const double to = time_ + seconds;
  const bool includeFrom = startDue_;
  // Stored before any event is sent, so a restart made inside the sink is not overwritten
  // afterwards.
  time_ = to;
  startDue_ = false;
  if (clip.events.empty()) return true;

  const double length = clip.length;
  // Pass k covers [k * length, (k + 1) * length); a clip that does not loop has only pass 0.
  long firstPass = clip.loop ? static_cast<long>(std::floor(from / length)) : 0;
  long lastPass = clip.loop ? static_cast<long>(std::floor(to / length)) : 0;
  for (long pass = firstPass; pass <= lastPass; ++pass) {
    for (const auto& event : clip.events) {
      double at = pass * length + event.time;
      // With length 1.2 and an event at 0.3, a step from 1.4 to 1.6 is in pass 1 and fires it at
      // 1.5.
      bool due = (at > from || (includeFrom && at == from)) && at <= to;
      if (due && !sink(event)) return false;
    }
  }
  return true;
}

}  // namespace engine
