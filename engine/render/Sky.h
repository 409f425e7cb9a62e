#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

// The outdoor look of a scene: a sky from horizon to zenith behind everything, distance fog that fades
// into it, and sun shadows. Scenes without one (menus, the store) keep their camera's plain background.
// The most recently enabled sky is the one shown.
class Sky : public Component {
 public:
  glm::vec3 zenith{0.22f, 0.45f, 0.82f};
  glm::vec3 horizon{0.72f, 0.82f, 0.93f};
  // Fog thickness per world unit: about half the view is haze at 1 / density units.
  float fogDensity = 0.0042f;
  bool shadows = true;

  static const Sky* current();

  void onEnable() override;
  void onDisable() override;
};

}  // namespace engine
