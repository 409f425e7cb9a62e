/*
 * Flattens the canvas trees into one list in draw order and answers pointer questions from it.
 * topmostTargetAt reads the list from the back, and pointerHandlerFor climbs from that hit to the
 * element that reacts. The list is built anew on each call and holds raw pointers, so use it
 * before the hierarchy changes.
 */
#include "engine/ui/UiTraversal.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRegistry.h"
#include "engine/ui/RaycastTarget.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

void collect(Object& object, Canvas* canvas, int sortOrder, std::vector<UiElement>& out) {
  if (!object.activeSelf()) return;
  if (auto* own = object.getComponent<Canvas>()) {
    // Returning here drops the whole subtree, nested canvases included.
    if (!own->enabled()) return;
    // A nested canvas of order 5 inside one of order 2 still sorts at 2 unless it overrides
    // sorting.
    if (!canvas || own->overrideSorting()) sortOrder = own->sortOrder();
    canvas = own;
  }
  if (canvas)
    if (auto* rect = object.getComponent<RectTransform>()) out.push_back({&object, rect, canvas, sortOrder});
  for (std::size_t i = 0; i < object.childCount(); ++i) collect(object.child(i), canvas, sortOrder, out);
}

bool blocks(const Object& object) {
  for (auto* target : object.getComponents<RaycastTarget>())
    if (target->blocksRaycasts()) return true;
  return false;
}

}  // namespace

std::vector<UiElement> UiTraversal::drawOrder() {
  std::vector<UiElement> out;
  // Passing no canvas makes the outermost one use its own order, whatever its override flag says.
  for (Canvas* canvas : CanvasRegistry::get().outermost()) collect(canvas->object(), nullptr, 0, out);
  // The sort must be stable: elements of equal order keep the parent-first sequence in which
  // collect found them.
  std::stable_sort(out.begin(), out.end(),
                   [](const UiElement& a, const UiElement& b) { return a.sortOrder < b.sortOrder; });
  return out;
}

Object* UiTraversal::topmostTargetAt(glm::vec2 screenPoint) {
  auto elements = drawOrder();
  for (auto it = elements.rbegin(); it != elements.rend(); ++it)
    if (blocks(*it->object) && it->rect->containsScreenPoint(screenPoint)) return it->object;
  return nullptr;
}

RaycastTarget* UiTraversal::pointerHandlerFor(Object* hit) {
  // A target that does not take the pointer is passed over, so a hit on an image inside a button
  // leads to the button.
  for (Object* o = hit; o; o = o->parent())
    for (auto* target : o->getComponents<RaycastTarget>())
      if (target->takesPointer() && target->blocksRaycasts()) return target;
  return nullptr;
}

bool UiTraversal::isShown(const Object& object) {
  if (!object.activeInHierarchy()) return false;
  bool underCanvas = false;
  for (const Object* o = &object; o; o = o->parent()) {
    if (auto* canvas = o->getComponent<Canvas>()) {
      if (!canvas->enabled()) return false;
      underCanvas = true;
    }
  }
  return underCanvas;
}

}  // namespace engine
