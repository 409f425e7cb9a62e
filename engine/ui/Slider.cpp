/*
 * Clamps each value written to the slider into its range. The change event is raised from setValue
 * alone, which setRange and setNormalizedValue go through.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Slider::clampToRange(float value) const {
  // NaN compares false with both bounds, so std::clamp would let it through.
  if (std::isnan(value)) return minValue_;
  return std::clamp(value, minValue_, maxValue_);
}

void Slider::setRange(float minValue, float maxValue) {
  if (std::isnan(minValue) || std::isnan(maxValue)) return;
  minValue_ = std::min(minValue, maxValue);
  maxValue_ = std::max(minValue, maxValue);
  // Moves the old value into the new range: 0.8 becomes 0.5 under [0, 0.5] and listeners are told.
  setValue(value_);
}

void Slider::setValue(float value) {
  float clamped = clampToRange(value);
  if (clamped == value_) return;
  value_ = clamped;
  onValueChanged.raise(value_);
}

void Slider::setValueWithoutNotify(float value) { value_ = clampToRange(value); }

float Slider::normalizedValue() const {
  float span = maxValue_ - minValue_;
  return span > 0.0f ? (value_ - minValue_) / span : 0.0f;
}

void Slider::setNormalizedValue(float fraction) {
  if (std::isnan(fraction)) return;
  setValue(minValue_ + std::clamp(fraction, 0.0f, 1.0f) * (maxValue_ - minValue_));
}

}  // namespace engine
