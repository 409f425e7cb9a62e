#pragma once

#include "engine/core/Component.h"

namespace mechshift {

// Locomotion manager of the humanoid form. Its stamina is carried over to and from the flying forms on a
// form switch; FreezeMovement holds the last input while a power attack plays.
class BasicBehaviour : public engine::Component {
 public:
  float MaxStamina = 100.0f;
  float c_Stamina = 0.0f;
  bool FreezeMovement = false;
};

}  // namespace mechshift
