#include "engine/core/Events.h"

#include "engine/core/Object.h"

namespace engine {

void WiredEvent::addCall(Object& target, std::string operation) {
  listeners_.push_back({Handle<Object>(target), std::move(operation), {}});
}

void WiredEvent::raise() const {
  // A listener may change the event's owner (or destroy it); run over a copy.
  auto snapshot = listeners_;
  for (const auto& listener : snapshot) {
    if (listener.call) {
      listener.call();
    } else if (Object* target = listener.target.get()) {
      target->callOperation(listener.operation);
    }
  }
}

}  // namespace engine
