#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

class Object;

// A named operation called on the animated object when the clip's playhead passes `time` (seconds).
struct AnimationEvent {
  AnimationEvent() = default;
  AnimationEvent(float time, std::string operation) : time(time), operation(std::move(operation)) {}
  AnimationEvent(float time, std::string operation, float argument)
      : time(time), operation(std::move(operation)), argument(argument) {}

  float time = 0.0f;
  std::string operation;
  std::optional<float> argument;

  // Calls the operation on `target`, with the argument if there is one; false when nothing took it.
  bool sendTo(Object& target) const;
};

// What the engine knows of an animation clip: no curves, only how long it is, whether it wraps, and the
// events placed on it. That is all game code can observe of an animation.
struct AnimationClip {
  AnimationClip() = default;
  AnimationClip(std::string name, float length, bool loop = false, std::vector<AnimationEvent> events = {})
      : name(std::move(name)), length(length), loop(loop), events(std::move(events)) {}

  std::string name;
  float length = 1.0f;
  bool loop = false;
  std::vector<AnimationEvent> events;

  // A copy fit to play: a length that is not a positive number is logged and replaced by one second, and
  // events are clamped into the clip and sorted by time.
  AnimationClip sanitized() const;
};

}  // namespace engine
