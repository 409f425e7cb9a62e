#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"

namespace engine {

class Object;

// A wired event that hands a float to its listeners (a slider's new value). Listeners are callbacks or
// named operations on objects, called with the value; a listener whose object is gone is skipped. Like
// WiredEvent, a template copy calls the copy's objects.
class WiredFloatEvent {
 public:
  void addListener(std::function<void(float)> listener);
  void addCall(Object& target, std::string operation);
  void raise(float value) const;
  std::size_t listenerCount() const { return listeners_.size(); }

 private:
  struct Listener {
    Handle<Object> target;
    std::string operation;
    std::function<void(float)> call;
  };
  std::vector<Listener> listeners_;
};

}  // namespace engine
