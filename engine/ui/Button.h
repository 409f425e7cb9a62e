#pragma once

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/ui/RaycastTarget.h"

namespace engine {

// A clickable UI element. Clicks arrive through UiInput; a button that is not interactable still
// shows and still blocks clicks to what lies beneath it, but raises nothing.
class Button : public Component, public RaycastTarget {
 public:
  bool interactable() const { return interactable_; }
  void setInteractable(bool value) { interactable_ = value; }

  bool blocksRaycasts() const override { return enabled(); }
  bool takesPointer() const override { return true; }

  // Listeners attached by the scene builders; raised on every accepted click.
  WiredEvent onClick;
  // Raised when a click lands on the button while it is shown but not interactable, so a screen can tell
  // the player why nothing happened.
  WiredEvent onRefusedClick;

 private:
  bool interactable_ = true;
};

}  // namespace engine
