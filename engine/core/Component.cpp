/*
 * Passes a component's requests on to the current engine's lifecycle and sequence runners, and its
 * named operations to its object. Flags are changed before a runner is called, so the runner sees
 * the new state.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

const std::string& Component::name() const { return object_->name(); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The new setting is kept even when this returns; the lifecycle is told only about an awoken,
  // undestroyed component on an active object in a running scene.
  if (!object_ || !awoken_ || destroyed_ || !object_->scene().running() || !object_->activeInHierarchy()) return;
  if (enabled)
    Engine::current().lifecycle().enable(*this);
  else
    Engine::current().lifecycle().disable(*this);
}

void Component::sleep() {
  if (sleeping_) return;
  sleeping_ = true;
  // Without an engine only the flag changes, since `Engine::current()` requires one.
  if (Engine::exists()) Engine::current().lifecycle().markSleeping(*this);
}

void Component::wake() {
  if (!sleeping_) return;
  sleeping_ = false;
  if (Engine::exists()) Engine::current().lifecycle().markSleeping(*this);
}

SequenceId Component::startSequence(Sequence sequence) {
  if (!object_ || !object_->scene().running() || !object_->activeInHierarchy() || destroyed_) {
    // A component with no object is refused as well, and the message then shows an empty name.
    Log::warning("Sequence couldn't be started because the object '" + (object_ ? object_->name() : std::string()) +
                 "' is inactive");
    return {};
  }
  return Engine::current().sequences().start(*this, std::move(sequence));
}

void Component::stopSequence(SequenceId id) {
  if (id) Engine::current().sequences().stop(id);
}

void Component::stopAllSequences() { Engine::current().sequences().stopAll(*this); }

void Component::registerOperation(std::string name, std::function<void()> operation) {
  // This overload fills the slot for calls without an argument and leaves the float one empty; the
  // overload below does the reverse.
  object_->operations_.push_back({std::move(name), Handle<Component>(this), std::move(operation), {}});
}

void Component::registerOperation(std::string name, std::function<void(float)> operation) {
  object_->operations_.push_back({std::move(name), Handle<Component>(this), {}, std::move(operation)});
}

}  // namespace engine
