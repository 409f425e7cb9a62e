#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace mechshift {

// Circles its object (a menu or showcase camera) about the vertical axis through a focus, facing it.
class RotateCameraAround : public engine::Component {
 public:
  engine::Handle<engine::Object> ObjectLookAt;
  float speed = 10.0f;

  void start() override;
  void update() override;
};

}  // namespace mechshift
