#pragma once

#include "engine/core/Component.h"

namespace mechshift {

// Removes its object a fixed time after it was made (spawned effects, wrecks, projectiles).
class Destroy : public engine::Component {
 public:
  float lifetime = 2.0f;

  void awake() override;
};

}  // namespace mechshift
