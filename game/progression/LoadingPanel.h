#pragma once

#include "engine/core/Component.h"

namespace mechshift {

// A cover panel that brings the game back to normal speed (a level left while paused would otherwise
// keep the next screen near a standstill) and removes itself after a while.
class loadingPanel : public engine::Component {
 public:
  static constexpr float kLifetimeSeconds = 7.0f;

  void start() override;
};

}  // namespace mechshift
