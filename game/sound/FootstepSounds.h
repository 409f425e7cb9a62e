#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace mechshift {

// Steps, jumps and landings of a walking form, read from its animator ("Grounded", "Jump") and from how
// far it travels: one footstep per stride on the ground, a jump sound when the jump starts, a landing
// when it comes down after a moment in the air.
class FootstepSounds : public engine::Component {
 public:
  float strideLength = 1.8f;
  // Less time in the air than this is a stumble, not a landing.
  float minAirTime = 0.3f;

  void onEnable() override;
  void update() override;

 private:
  glm::vec3 last_{0.0f};
  float travelled_ = 0.0f;
  float airTime_ = 0.0f;
  bool wasJumping_ = false;
  // The object may be placed after the component is added; the first frame after an enable only looks.
  bool primed_ = false;
};

}  // namespace mechshift
