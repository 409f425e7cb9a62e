#pragma once

#include "engine/core/Component.h"

namespace mechshift {

// Lets an animation event on a form's model start the form switch at the right frame of the show.
class TransformEvent : public engine::Component {
 public:
  void awake() override;
  void TransformNow();
};

}  // namespace mechshift
