#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/RaycastTarget.h"

namespace engine {

// An on-screen control that takes touches: it sits on a UI object with a RectTransform under a canvas,
// and the InputSystem hands it every touch that goes down on it (when it is the topmost UI element under
// the finger), with the moves and the lift of that finger. It blocks touches and clicks to what lies
// beneath it.
class TouchControl : public Component, public RaycastTarget {
 public:
  // Enabled, active and on a shown canvas: able to take touches now.
  bool reachable() const;
  bool blocksRaycasts() const override { return enabled(); }
  bool takesPointer() const override { return true; }

 protected:
  friend class InputSystem;
  virtual void onTouchDown(int finger, glm::vec2 screenPoint) = 0;
  virtual void onTouchMove(int /*finger*/, glm::vec2 /*screenPoint*/) {}
  virtual void onTouchUp(int finger, glm::vec2 screenPoint) = 0;
  // The touch ended without a lift (control hidden, touches cancelled by the front end).
  virtual void onTouchCancel(int finger) = 0;
};

}  // namespace engine
