#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"

namespace engine {

class Object;

// A multicast list of parameterless callbacks, held in a static field by the game. Handlers run in the
// order they were added; adding or removing one during a raise affects later raises only, and a
// handler removed during a raise is not called if it has not run yet.
class StaticEvent {
 public:
  using Token = std::uint64_t;

  Token add(std::function<void()> handler) {
    Token token = ++lastToken_;
    handlers_->push_back({token, std::make_shared<std::function<void()>>(std::move(handler))});
    return token;
  }
  void remove(Token token) {
    auto& list = *handlers_;
    for (auto& h : list)
      if (h.token == token) *h.call = nullptr;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Entry& e) { return e.token == token; }), list.end());
  }
  void raise() const {
    auto snapshot = *handlers_;
    for (auto& h : snapshot)
      if (*h.call) (*h.call)();
  }
  std::size_t listenerCount() const { return handlers_->size(); }
  void clear() { handlers_->clear(); }

 private:
  struct Entry {
    Token token;
    std::shared_ptr<std::function<void()>> call;
  };
  std::shared_ptr<std::vector<Entry>> handlers_ = std::make_shared<std::vector<Entry>>();
  Token lastToken_ = 0;
};

// An event on a component whose listeners are attached by scene builders; game code only raises it.
// Listeners are callbacks or named operations on objects (skipped once the object is gone). A copy made
// by template instantiation calls the copy's objects where the listener pointed into the template.
class WiredEvent {
 public:
  void addListener(std::function<void()> listener) { listeners_.push_back({{}, {}, std::move(listener)}); }
  void addCall(Object& target, std::string operation);
  void raise() const;
  std::size_t listenerCount() const { return listeners_.size(); }

 private:
  struct Listener {
    Handle<Object> target;
    std::string operation;
    std::function<void()> call;
  };
  std::vector<Listener> listeners_;
};

}  // namespace engine
