#include "engine/ui/Canvas.h"

#include "engine/ui/CanvasRegistry.h"

namespace engine {

void Canvas::awake() { CanvasRegistry::get().add(*this); }

}  // namespace engine
