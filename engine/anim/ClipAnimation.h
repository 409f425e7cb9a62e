#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPlayhead.h"
#include "engine/core/Component.h"

namespace engine {

// Plays one named clip at a time, without a state machine: props, doors, simple walkers ("walk",
// "idle"). Clip events call operations on the object like an animator's do.
class ClipAnimation : public Component {
 public:
  ClipAnimation() = default;
  // A copy has the same clips and settings and starts out not playing.
  ClipAnimation(const ClipAnimation& other);
  ~ClipAnimation() override;

  // Adds a clip, replacing one of the same name; the first clip added is the default one.
  void addClip(const AnimationClip& clip);
  const AnimationClip* clip(std::string_view name) const;
  std::size_t clipCount() const { return clips_.size(); }
  const std::string& defaultClip() const { return defaultClip_; }
  void setDefaultClip(std::string name) { defaultClip_ = std::move(name); }
  // Plays the default clip whenever the object comes on.
  bool playAutomatically() const { return playAutomatically_; }
  void setPlayAutomatically(bool play) { playAutomatically_ = play; }

  // Starts the clip from its beginning, unless it is the one already playing, which carries on; every
  // other clip stops. An unknown name is logged (once) and changes nothing.
  bool play(std::string_view name);
  bool play() { return play(defaultClip_); }
  void stop();
  bool isPlaying() const { return playing_; }
  bool isPlaying(std::string_view name) const { return playing_ && current_ == name; }
  // The clip playing, or the last one played; empty before the first play.
  const std::string& currentClip() const { return current_; }
  // Seconds into the current clip (wrapped for a looping clip).
  float time() const;
  float normalizedTime() const;

  float speed() const { return speed_; }
  void setSpeed(float speed) { speed_ = speed >= 0.0f ? speed : 0.0f; }
  bool unscaledTime() const { return unscaledTime_; }
  void setUnscaledTime(bool unscaled) { unscaledTime_ = unscaled; }

  // The animation system calls this once a frame with the frame's time.
  void evaluate(float seconds);

  void onEnable() override;
  void onDisable() override;

 private:
  friend class AnimationSystem;
  const AnimationClip* currentClipData() const { return clip(current_); }

  // A deque, so adding a clip from an event leaves the one being played in place.
  std::deque<AnimationClip> clips_;
  std::string defaultClip_;
  bool playAutomatically_ = true;
  float speed_ = 1.0f;
  bool unscaledTime_ = false;

  std::string current_;
  bool playing_ = false;
  ClipPlayhead playhead_;
  // Bumped by every play and by replacing the clip that plays.
  std::uint64_t generation_ = 0;
  std::unordered_set<std::string> warned_;
  bool registered_ = false;
  std::size_t systemSlot_ = 0;  // where the animation system keeps it, from its first enable on
};

}  // namespace engine
