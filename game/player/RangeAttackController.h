#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace mechshift {

// Fires one projectile from an animation event ("RangeAttack"), from the spawn point's pose.
class RangeAttackController : public engine::Component {
 public:
  engine::Handle<engine::Object> spawnPoint;
  engine::Handle<engine::Object> projectileTemplate;

  void awake() override;
  void RangeAttack();
};

}  // namespace mechshift
