#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace mechshift {

// Drives its object forward at a constant speed (clouds, traffic props, conveyor items).
class vTranslateObject : public engine::Component {
 public:
  // Kept for scenes that still set it; the mover does not follow it.
  engine::Handle<engine::Object> followTransform;
  float speed = 0.0f;

  void update() override;
};

}  // namespace mechshift
