#pragma once

#include "engine/core/Component.h"

namespace mechshift {

// The first scene's splash: after a moment it goes on to the scene with build index `nextScene`. The wait
// counts real time, so a game left paused in a level cannot hold the splash.
class Splash : public engine::Component {
 public:
  float seconds = 1.5f;
  int nextScene = 1;

  void start() override;

 private:
  engine::Sequence goOn();
};

}  // namespace mechshift
