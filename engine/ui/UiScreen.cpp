/*
 * Holds the screen size and scales canvases by the tighter axis: 1920x720 gives min(1.5, 1) = 1.
 */
#include "engine/ui/UiScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

UiScreen& UiScreen::get() { return Engine::current().system<UiScreen>(); }

void UiScreen::setSize(glm::vec2 pixels) {
  // The negated comparisons also refuse NaN; the previous size then stays.
  if (!(pixels.x > 0.0f) || !(pixels.y > 0.0f) || !std::isfinite(pixels.x) || !std::isfinite(pixels.y)) return;
  size_ = pixels;
}

float UiScreen::scaleFactor() const {
  return std::min(size_.x / kReferenceResolution.x, size_.y / kReferenceResolution.y);
}

}  // namespace engine
