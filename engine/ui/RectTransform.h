#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Canvas;

// An axis-aligned rectangle: bottom-left corner and size.
struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 size{0.0f};

  glm::vec2 max() const { return min + size; }
  glm::vec2 center() const { return min + size * 0.5f; }
  float width() const { return size.x; }
  float height() const { return size.y; }
  bool contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max().x && p.y <= max().y; }
};

// Layout of a UI element inside its parent's rectangle (the nearest ancestor with a RectTransform, or
// the canvas). The anchors are fractions of the parent rectangle; the element's size is the anchors'
// span plus sizeDelta; its pivot (a fraction of its own rectangle) sits at the anchors' reference point
// plus anchoredPosition. Rotation (degrees, counter-clockwise) and localScale act about the pivot and
// carry over to the children. An object carrying the root Canvas spans the whole canvas whatever its
// own settings say. Units are canvas units (see UiScreen).
class RectTransform : public Component {
 public:
  glm::vec2 anchorMin() const { return anchorMin_; }
  glm::vec2 anchorMax() const { return anchorMax_; }
  void setAnchors(glm::vec2 min, glm::vec2 max);
  void setAnchorMin(glm::vec2 v) { anchorMin_ = v; }
  void setAnchorMax(glm::vec2 v) { anchorMax_ = v; }
  glm::vec2 pivot() const { return pivot_; }
  void setPivot(glm::vec2 v) { pivot_ = v; }
  glm::vec2 anchoredPosition() const { return anchoredPosition_; }
  void setAnchoredPosition(glm::vec2 v) { anchoredPosition_ = v; }
  glm::vec2 sizeDelta() const { return sizeDelta_; }
  void setSizeDelta(glm::vec2 v) { sizeDelta_ = v; }
  float rotation() const { return rotation_; }
  void setRotation(float degrees) { rotation_ = degrees; }
  glm::vec2 localScale() const { return localScale_; }
  void setLocalScale(glm::vec2 v) { localScale_ = v; }

  // The element's own size (anchors' span of the parent plus sizeDelta).
  glm::vec2 size() const;
  // Sets sizeDelta so that size() becomes `size`.
  void setSize(glm::vec2 size);
  // The rectangle in the element's own space, relative to its pivot.
  UiRect rect() const;

  // Maps the element's own space (relative to its pivot) to screen pixels.
  glm::mat3 localToScreen() const;
  std::optional<glm::vec2> screenToLocal(glm::vec2 screenPoint) const;
  // Corners on screen: bottom left, top left, top right, bottom right.
  std::array<glm::vec2, 4> screenCorners() const;
  glm::vec2 screenCenter() const;
  // The pivot on screen, and moving the element (through anchoredPosition) so that its pivot lands on a
  // screen point, as a marker that follows something in the world does. The root canvas does not move.
  glm::vec2 screenPosition() const;
  void setScreenPosition(glm::vec2 screenPoint);
  // Smallest axis-aligned screen rectangle holding the corners.
  UiRect screenBounds() const;
  bool containsScreenPoint(glm::vec2 screenPoint) const;

 private:
  // A rectangle in its own space and that space's mapping to the screen.
  struct Frame {
    UiRect rect;
    glm::mat3 toScreen;
  };
  // Its own frame, from its parent's worked out once (so a deep element costs in proportion to its depth).
  Frame frame() const;
  Frame parentFrame() const;
  bool drivenByCanvas() const;
  // Finds again what lays it out (the root canvas, or the nearest rectangle above) when the hierarchy may
  // have changed: bots and markers ask for rectangles many times a frame.
  void findLayout() const;

  mutable std::uint64_t layoutEpoch_ = ~std::uint64_t{0};
  mutable bool drivenByCanvas_ = false;
  mutable const RectTransform* layoutParent_ = nullptr;

  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 anchoredPosition_{0.0f};
  glm::vec2 sizeDelta_{100.0f};
  float rotation_ = 0.0f;
  glm::vec2 localScale_{1.0f};
};

}  // namespace engine
