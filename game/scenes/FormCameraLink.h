#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace mechshift {

// Takes a form's camera away with the form. A flying form's camera stands on its own in the scene (its
// damping swing must not be dragged along by the form's turns), so switching the form off would otherwise
// leave its view competing with the next form's camera.
class FormCameraLink : public engine::Component {
 public:
  engine::Handle<engine::Object> camera;

  void onDisable() override;
};

}  // namespace mechshift
