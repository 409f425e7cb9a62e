/*
 * Keeps callbacks and named object operations in one list and calls them with the value in the
 * order they were added.
 */
#include "engine/ui/WiredFloatEvent.h"

#include "engine/core/Object.h"

namespace engine {

void WiredFloatEvent::addListener(std::function<void(float)> listener) {
  listeners_.push_back({{}, {}, std::move(listener)});
}

void WiredFloatEvent::addCall(Object& target, std::string operation) {
  listeners_.push_back({Handle<Object>(target), std::move(operation), {}});
}

void WiredFloatEvent::raise(float value) const {
  // A listener may destroy the event's owner: run over a copy.
  auto snapshot = listeners_;
  // Handles are resolved one by one, so an object destroyed by an earlier listener is skipped.
  // Listeners added meanwhile wait for the next raise.
  for (const auto& listener : snapshot) {
    if (listener.call)
      listener.call(value);
    else if (Object* target = listener.target.get())
      target->callOperation(listener.operation, value);
  }
}

}  // namespace engine
