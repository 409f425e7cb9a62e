#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/RaycastTarget.h"

namespace engine {

class Bitmap;

// How much of a filled image is drawn: Horizontal fills from the left, Vertical from the bottom,
// Radial360 clockwise from the top (recharge indicators).
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A coloured, optionally sprited rectangle. With `filled` set only fillAmount of it is drawn. The
// sprite is a name the renderer resolves from the content sprites; an empty name draws the plain
// colour. A picture made at run time (a downloaded promotion image) is drawn in place of the named
// sprite while it is set. An enabled image blocks clicks to what lies beneath it unless its raycast
// target flag is cleared.
class Image : public Component, public RaycastTarget {
 public:
  glm::vec4 colour() const { return colour_; }
  void setColour(glm::vec4 colour) { colour_ = colour; }
  const std::string& sprite() const { return sprite_; }
  void setSprite(std::string name) { sprite_ = std::move(name); }
  const std::shared_ptr<const Bitmap>& picture() const { return picture_; }
  void setPicture(std::shared_ptr<const Bitmap> picture) { picture_ = std::move(picture); }
  bool filled() const { return filled_; }
  void setFilled(bool filled) { filled_ = filled; }
  FillMethod fillMethod() const { return fillMethod_; }
  void setFillMethod(FillMethod method) { fillMethod_ = method; }
  float fillAmount() const { return fillAmount_; }
  // Clamped to [0, 1]; NaN reads as 0.
  void setFillAmount(float amount);
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool value) { raycastTarget_ = value; }

  bool blocksRaycasts() const override { return enabled() && raycastTarget_; }

 private:
  glm::vec4 colour_{1.0f};
  std::string sprite_;
  std::shared_ptr<const Bitmap> picture_;
  bool filled_ = false;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  float fillAmount_ = 1.0f;
  bool raycastTarget_ = true;
};

}  // namespace engine
