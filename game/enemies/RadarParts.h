#pragma once

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/RectTransform.h"

namespace mechshift {

// Turns a UI element so that it shows at `degrees` on the screen, whatever its parents' turns.
void setScreenRotation(engine::RectTransform& rect, float degrees);

// The radar's map area: markers are kept inside a circle of its radius.
class InnerMap : public engine::Component {
 public:
  engine::RectTransform* rect();
  // Half the smaller side of a centred map area.
  float getMapRadius();

 private:
  engine::Handle<engine::RectTransform> rect_;
};

// The form's arrow in the middle of the radar.
class MapArrow : public engine::Component {
 public:
  engine::RectTransform* rect();
  // Only the turn about the view axis shows on a flat HUD.
  void rotate(glm::quat quat);

 private:
  engine::Handle<engine::RectTransform> rect_;
};

// Holds the marker images, under the map area.
class MarkerGroup : public engine::Component {
 public:
  engine::RectTransform* rect();

 private:
  engine::Handle<engine::RectTransform> rect_;
};

}  // namespace mechshift
