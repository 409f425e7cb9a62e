#pragma once

#include "engine/core/Component.h"

namespace mechshift {

// Every `interval` seconds of game time, asks the ad sequencer to reload the rewarded videos that failed
// to load. Runs only when the device had a network at start.
class LoadRewarded : public engine::Component {
 public:
  // Counted down in place; starts again from its value at start.
  float interval = 10.0f;
  float temp = 0.0f;

  void start() override;
  void update() override;
  void ConvertTimer();
};

}  // namespace mechshift
