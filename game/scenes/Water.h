#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace mechshift {

// Open water: a level rectangle (its object's position is the middle of the surface) that shots and
// falling things splash into. The object also carries the "Water" trigger forms skim through.
class WaterSurface : public engine::Component {
 public:
  glm::vec2 halfSize{1.0f};  // along x and z

  // The surface of the water at `point`'s place if the point is that close to it (from a little under
  // the surface to `above` over it); null where there is no water.
  static WaterSurface* near(glm::vec3 point, float above);
  float height() const;

  void onEnable() override;

 private:
  static std::vector<engine::Handle<WaterSurface>>& all();
};

// Keeps its object on the water's surface under its parent (the spray under a form skimming the lake),
// so what it throws up comes off the water rather than off the form.
class OnWaterSurface : public engine::Component {
 public:
  void lateUpdate() override;
};

// Shows its "Splash" child where the thing it sits on (a shot's hit, a blast) happens on water; on dry
// ground the splash stays off.
class SplashOnWater : public engine::Component {
 public:
  static constexpr float kReach = 1.5f;
  void start() override;
};

}  // namespace mechshift
