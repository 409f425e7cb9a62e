#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/RaycastTarget.h"

namespace engine {

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// A text label drawn in its RectTransform. Labels do not block clicks unless told to, so a label on
// top of a button never swallows the button's clicks.
class Text : public Component, public RaycastTarget {
 public:
  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  int fontSize() const { return fontSize_; }
  void setFontSize(int size) { fontSize_ = size; }
  glm::vec4 colour() const { return colour_; }
  void setColour(glm::vec4 colour) { colour_ = colour; }
  TextAlignment alignment() const { return alignment_; }
  void setAlignment(TextAlignment alignment) { alignment_ = alignment; }
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool value) { raycastTarget_ = value; }

  bool blocksRaycasts() const override { return enabled() && raycastTarget_; }

 private:
  std::string text_;
  int fontSize_ = 24;
  glm::vec4 colour_{1.0f};
  TextAlignment alignment_ = TextAlignment::MiddleCenter;
  bool raycastTarget_ = false;
};

}  // namespace engine
