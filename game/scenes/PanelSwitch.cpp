/*
 * Turns each non-null target into two named operations at awake, using the name it has then.
 */
#include "game/scenes/PanelSwitch.h"

namespace mechshift {

void PanelSwitch::awake() {
  for (const auto& target : targets) {
    if (!target) continue;
    // Each operation captures its own handle and checks it when run.
    engine::Handle<engine::Object> handle = target;
    registerOperation("Show " + target->name(), [handle] {
      if (handle) handle->setActive(true);
    });
    registerOperation("Hide " + target->name(), [handle] {
      if (handle) handle->setActive(false);
    });
  }
}

}  // namespace mechshift
