/*
 * Steps along the object's current forward direction, so turning it bends the path.
 */
#include "game/levelplay/scripting/vTranslateObject.h"

#include "engine/core/Time.h"

namespace mechshift {

void vTranslateObject::update() {
  transform().setPosition(transform().position() + transform().forward() * (speed * engine::Time::deltaTime()));
}

}  // namespace mechshift
