/*
 * Switches the linked camera off along with its form, if that camera still exists.
 */
#include "game/scenes/FormCameraLink.h"

namespace mechshift {

void FormCameraLink::onDisable() {
  if (engine::Object* view = camera.get()) view->setActive(false);
}

}  // namespace mechshift
