/*
 * Registers each canvas as it wakes and tells whether an object sits beneath another canvas.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Object.h"
#include "engine/ui/CanvasRegistry.h"

namespace engine {

void Canvas::awake() { CanvasRegistry::get().add(*this); }

bool Canvas::anyAbove(const Object& object) {
  for (const Object* o = object.parent(); o; o = o->parent())
    if (o->getComponent<Canvas>()) return true;
  return false;
}

}  // namespace engine
