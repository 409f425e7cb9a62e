#pragma once

namespace engine {

// Mixed into UI components that can be hit by a click or a touch (images, buttons, sliders, touch
// controls). The topmost hit decides where a click goes, so a target that blocks also shields what
// lies beneath it.
class RaycastTarget {
 public:
  virtual ~RaycastTarget() = default;
  virtual bool blocksRaycasts() const = 0;
  // Handles the pointer itself (buttons, sliders, touch controls): a click on a plain image or label
  // goes to the nearest such handler at or above it.
  virtual bool takesPointer() const { return false; }
};

}  // namespace engine
