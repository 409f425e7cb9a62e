#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace mechshift {

// Scene references on the game's components are optional: a missing one is left alone.
inline void setShown(engine::Object* object, bool shown) {
  if (object) object->setActive(shown);
}
inline void setShown(const engine::Handle<engine::Object>& object, bool shown) { setShown(object.get(), shown); }

}  // namespace mechshift
