#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

namespace mechshift {

// Picks the enemy a form aims at and marks it with a crosshair. Enemies put themselves on the list while
// they are near and in view (TargetScript); the launcher fires at `target`. The crosshair goes on and off
// with the HUD.
class AimAssist : public engine::Component {
 public:
  // Targets are held by their objects: a handle reads as empty once the enemy is gone.
  std::vector<engine::Handle<engine::Object>> screenTargets;
  engine::Handle<engine::Object> target;
  engine::Handle<engine::Image> aimCrosshair;
  // World-space offset (x, y, 0) from the target's origin to where the crosshair sits.
  glm::vec2 uiOffset{0.0f};
  float assistRange = 100.0f;

  bool isTarget(const engine::Object& enemy) const;

  void start() override;
  void update() override;

 private:
  void placeCrosshair();
  void chooseTarget();
};

}  // namespace mechshift
