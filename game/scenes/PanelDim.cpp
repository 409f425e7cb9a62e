/*
 * Checks the panels in each late update and enables the shade while at least one is active in the
 * hierarchy.
 */
#include "game/scenes/PanelDim.h"

namespace mechshift {

void PanelDim::lateUpdate() {
  engine::Image* image = shade.get();
  if (!image) return;
  bool up = false;
  for (const auto& panel : panels)
    if (const engine::Object* p = panel.get(); p && p->activeInHierarchy()) up = true;
  if (image->enabled() != up) image->setEnabled(up);
}

}  // namespace mechshift
