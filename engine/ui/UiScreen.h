#pragma once

#include <glm/glm.hpp>

#include "engine/core/EngineSystem.h"

namespace engine {

// The screen the UI is laid out for. Canvases are designed at the reference resolution (1280x720,
// landscape) and scaled uniformly so the whole reference area fits the screen; the canvas then spans
// the screen, extending the reference area in the direction the screen is wider or taller.
// Screen points are pixels with the origin at the bottom left and +y up; headless runs keep the
// default screen of 1280x720, where canvas units and pixels are the same.
class UiScreen : public EngineSystem {
 public:
  static constexpr int kFrameOrder = FrameOrder::kUiScreen;
  static constexpr glm::vec2 kReferenceResolution{1280.0f, 720.0f};

  static UiScreen& get();

  glm::vec2 size() const { return size_; }
  // Ignores sizes without area (a minimised window).
  void setSize(glm::vec2 pixels);
  // Pixels per canvas unit.
  float scaleFactor() const;
  // The canvas size in canvas units.
  glm::vec2 canvasSize() const { return size_ / scaleFactor(); }

 private:
  glm::vec2 size_ = kReferenceResolution;
};

}  // namespace engine
