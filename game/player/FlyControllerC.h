#pragma once

#include "engine/core/Component.h"

namespace mechshift {

// Flight controller of the vehicle and creature forms. Its stamina is the boost reserve that a form
// switch hands to and from the humanoid form.
class FlyControllerC : public engine::Component {
 public:
  float Stamina = 0.0f;
  float maxStamina = 100.0f;
};

}  // namespace mechshift
