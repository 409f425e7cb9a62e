#pragma once

#include "engine/core/Component.h"

namespace mechshift {

// Removes its object a fixed time after it appears (finished positional sounds).
class TimeToLive : public engine::Component {
 public:
  float LifeTime = 1.0f;

  void awake() override;
  void start() override;
  void DestroyGO();
};

}  // namespace mechshift
