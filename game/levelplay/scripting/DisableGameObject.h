#pragma once

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

namespace mechshift {

// Switches its object off a while after every switch-on (effects, banners, hints).
class DisableGameObject : public engine::Component {
 public:
  float wait = 3.0f;

  void onEnable() override;

 private:
  engine::Sequence DisableAfterTime();
};

}  // namespace mechshift
