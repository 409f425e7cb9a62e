#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace mechshift {

class AimAssist;

// Puts its enemy on the current form's aim list while the enemy is within the form's assist range and
// near the middle of the view, and takes it off again when it leaves, is disabled or dies.
class TargetScript : public engine::Component {
 public:
  // Degrees off the camera axis within which an enemy can be aimed at.
  static constexpr float kViewAngle = 27.0f;

  engine::Handle<AimAssist> aim;
  float dist = 0.0f;
  float angle = 0.0f;
  bool isInRange = false;
  int cPlayer = 0;
  engine::Handle<engine::Object> player;
  bool UsesAim = false;

  void onEnable() override;
  void update() override;
  void onDisable() override;

  void AddTarget();
  void RemoveTarget();
  void GetNewPlayer();
};

}  // namespace mechshift
