#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Canvas;
class Object;
class RaycastTarget;
class RectTransform;

// One UI element on screen, in the order it is drawn.
struct UiElement {
  Object* object;
  RectTransform* rect;
  Canvas* canvas;  // nearest canvas above it (or on it)
  int sortOrder;   // the order of the canvas it sorts with
};

// Walks the running scenes' canvases: only enabled canvases on active objects count, and only active
// objects with a RectTransform below them. Draw order is the canvases' sort order, then hierarchy order
// (a parent under its children, earlier siblings under later ones; the active scene under the
// persistent one).
class UiTraversal {
 public:
  static std::vector<UiElement> drawOrder();
  // The topmost element under the point that holds an enabled raycast target, or null.
  static Object* topmostTargetAt(glm::vec2 screenPoint);
  // The first enabled pointer handler (button, slider, touch control) on `hit` or above it, or null.
  static RaycastTarget* pointerHandlerFor(Object* hit);
  // Active in the hierarchy with every canvas above it enabled (and at least one canvas).
  static bool isShown(const Object& object);
};

}  // namespace engine
