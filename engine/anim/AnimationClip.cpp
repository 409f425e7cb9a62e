/*
 * Delivers clip events to an object by operation name, and makes a corrected copy of a clip for
 * playback.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

bool AnimationEvent::sendTo(Object& target) const {
  return argument ? target.callOperation(operation, *argument) : target.callOperation(operation);
}

AnimationClip AnimationClip::sanitized() const {
  AnimationClip out = *this;
  if (!std::isfinite(out.length) || out.length <= 0.0f) {
    Log::error("Animation clip '" + name + "' has no usable length; playing it as one second");
    out.length = 1.0f;
  }
  // Runs after the length is settled, since event times are clamped against it.
  for (auto& e : out.events) {
    if (!std::isfinite(e.time) || e.time < 0.0f || e.time > out.length) {
      Log::warning("Animation event '" + e.operation + "' lies outside clip '" + name + "'; moved into it");
      // In a two-second clip 3.0 becomes 2.0, but NaN or infinity goes to 0.
      e.time = std::isfinite(e.time) ? std::clamp(e.time, 0.0f, out.length) : 0.0f;
    }
  }
  // Stable, so events sharing a time keep their listed order.
  std::stable_sort(out.events.begin(), out.events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return out;
}

}  // namespace engine
