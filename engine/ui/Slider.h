#pragma once

#include "engine/core/Component.h"
#include "engine/ui/RaycastTarget.h"
#include "engine/ui/WiredFloatEvent.h"

namespace engine {

// A horizontal slider over [minValue, maxValue] (0 to 1 unless set). The value is always kept inside
// the range; onValueChanged gets the new value whenever it actually changes, never for a value set to
// what it already was.
class Slider : public Component, public RaycastTarget {
 public:
  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  // Swaps reversed bounds; a value outside the new range is moved into it (and notified).
  void setRange(float minValue, float maxValue);
  float value() const { return value_; }
  void setValue(float value);
  void setValueWithoutNotify(float value);
  // Value as a fraction of the range (0 for an empty range).
  float normalizedValue() const;
  void setNormalizedValue(float fraction);
  bool interactable() const { return interactable_; }
  void setInteractable(bool value) { interactable_ = value; }

  bool blocksRaycasts() const override { return enabled(); }
  bool takesPointer() const override { return true; }

  WiredFloatEvent onValueChanged;

 private:
  float clampToRange(float value) const;

  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  float value_ = 0.0f;
  bool interactable_ = true;
};

}  // namespace engine
