#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

// A light source; a directional one shines along its object's forward axis.
class Light : public Component {
 public:
  LightType type = LightType::Directional;
  glm::vec4 color{1.0f};
  float intensity = 1.0f;
  // Reach of point and spot lights, world units.
  float range = 10.0f;
  // Full cone angle of a spot light, degrees.
  float spotAngle = 30.0f;

  void onEnable() override;
  void onDisable() override;
};

}  // namespace engine
