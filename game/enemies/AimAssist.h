#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"

namespace mechshift {

// Picks the enemy a form aims at and marks it with a crosshair. The crosshair goes on and off with the
// HUD.
class AimAssist : public engine::Component {
 public:
  engine::Handle<engine::Image> aimCrosshair;
};

}  // namespace mechshift
