#pragma once

#include <functional>
#include <memory>

namespace engine {
class Button;
}

namespace mechshift {

// Listens to a button's click while its owner component is enabled. A wired event keeps its listeners
// for good, so the one listener added here stays on the button and is switched off instead of removed:
// enabling and disabling any number of times never stacks a second call onto one click. The listener
// only holds a weak reference to this state, so once the owner is gone the click reaches nothing.
class ClickListener {
 public:
  ClickListener() = default;
  // A copied component (a template instance) gets a listener of its own, never a share of this one.
  ClickListener(const ClickListener&) {}
  ClickListener& operator=(const ClickListener&) = delete;

  // Starts calling `onClick` on every click of `button` (null: nothing to listen to).
  void listen(engine::Button* button, std::function<void()> onClick);
  // Stops the calls until the next listen().
  void stop();

 private:
  struct State {
    bool active = false;
    std::function<void()> onClick;
  };
  std::shared_ptr<State> state_;
  const engine::Button* button_ = nullptr;
};

}  // namespace mechshift
