/*
 * Plays one clip at a time from a named set and turns passing frame time into event calls on the
 * object. The first enable registers the component with the animation system, and each enable may
 * start the default clip; evaluate() then moves the playhead and sends the events that fall due.
 * Starting a clip, or replacing the one current, changes a generation number, by which evaluate()
 * notices that an event altered what it was advancing.
 */
#include "engine/anim/ClipAnimation.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

// Registration and playback state keep their defaults: a copied registered_ would stop the copy
// from adding itself on its first enable.
ClipAnimation::ClipAnimation(const ClipAnimation& other)
    : Component(other),
      clips_(other.clips_),
      defaultClip_(other.defaultClip_),
      playAutomatically_(other.playAutomatically_),
      speed_(other.speed_),
      unscaledTime_(other.unscaledTime_) {}

ClipAnimation::~ClipAnimation() {
  // The animation system keeps a plain pointer to every clip animation enabled once.
  if (registered_ && Engine::exists())
    if (auto* system = Engine::current().findSystem<AnimationSystem>()) system->remove(*this);
}

void ClipAnimation::addClip(const AnimationClip& clip) {
  AnimationClip ready = clip.sanitized();
  if (defaultClip_.empty()) defaultClip_ = ready.name;
  for (auto& existing : clips_)
    if (existing.name == ready.name) {
      // A clip replaced while it plays ends the pass being advanced (its events are gone).
      if (existing.name == current_) ++generation_;
      // Assigned in place, so the playhead keeps its time: a clip replaced at 0.5 s carries on
      // from 0.5 s in the new data.
      existing = std::move(ready);
      return;
    }
  clips_.push_back(std::move(ready));
}

const AnimationClip* ClipAnimation::clip(std::string_view name) const {
  for (const auto& c : clips_)
    if (c.name == name) return &c;
  return nullptr;
}

bool ClipAnimation::play(std::string_view name) {
  const AnimationClip* c = clip(name);
  if (!c) {
    if (warned_.emplace(name).second)
      Log::warning("Animation clip '" + std::string(name) + "' not found on '" + this->name() + "'");
    return false;
  }
  if (playing_ && current_ == name) return true;
  current_ = std::string(name);
  playing_ = true;
  ++generation_;
  playhead_.restart(*c);
  return true;
}

void ClipAnimation::stop() { playing_ = false; }

float ClipAnimation::time() const {
  const AnimationClip* c = currentClipData();
  return c ? playhead_.clipTime(*c) : 0.0f;
}

float ClipAnimation::normalizedTime() const {
  const AnimationClip* c = currentClipData();
  return c ? playhead_.normalizedTime(*c) : 0.0f;
}

void ClipAnimation::evaluate(float seconds) {
  if (!playing_) return;
  const AnimationClip* c = currentClipData();
  if (!c) {
    playing_ = false;
    return;
  }
  // Events may play another clip or replace this one; then the pass being advanced is over.
  const std::uint64_t generation = generation_;
  bool carriedOn = playhead_.advance(*c, seconds * speed_, [&](const AnimationEvent& e) {
    if (!e.sendTo(object()) && warned_.insert("event:" + e.operation).second)
      Log::warning("Animation event '" + e.operation + "' on '" + name() + "' has no receiver");
    return isActiveAndEnabled() && playing_ && generation_ == generation;
  });
  // After an interrupted pass, playing_ may already belong to a clip started by the event, so it
  // must not be cleared here.
  if (carriedOn && playhead_.finished(*c)) playing_ = false;
}

void ClipAnimation::onEnable() {
  if (!registered_) {
    Engine::current().system<AnimationSystem>().add(*this);
    registered_ = true;
  }
  if (playAutomatically_ && !defaultClip_.empty()) play(defaultClip_);
}

// With playing_ false, the next automatic play restarts the clip instead of carrying on.
void ClipAnimation::onDisable() { playing_ = false; }

}  // namespace engine
