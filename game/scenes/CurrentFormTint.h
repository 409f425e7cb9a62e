#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace mechshift {

// Colours a form's switch button by whether that form is the one in play, so the player sees at a
// glance which form they are in (whether a switch can be pressed also depends on the flight height).
class CurrentFormTint : public engine::Component {
 public:
  int form = 0;
  glm::vec4 other{1.0f};
  glm::vec4 inPlay{1.0f};

  void lateUpdate() override;
};

}  // namespace mechshift
