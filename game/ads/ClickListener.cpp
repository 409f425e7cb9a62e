/*
 * Puts one lambda on a button and steers it through shared state: listen() swaps the callback in
 * and turns it on, stop() turns it off.
 */
#include "game/ads/ClickListener.h"

#include "engine/ui/Button.h"

namespace mechshift {

void ClickListener::listen(engine::Button* button, std::function<void()> onClick) {
  if (!button) return;
  // Another button needs a fresh state. Dropping the old one expires the weak pointer held by the
  // previous button, so its clicks go nowhere.
  if (!state_ || button_ != button) {
    state_ = std::make_shared<State>();
    button_ = button;
    button->onClick.addListener([weak = std::weak_ptr<State>(state_)] {
      auto state = weak.lock();
      if (state && state->active && state->onClick) state->onClick();
    });
  }
  state_->onClick = std::move(onClick);
  state_->active = true;
}

void ClickListener::stop() {
  if (state_) state_->active = false;
}

}  // namespace mechshift
