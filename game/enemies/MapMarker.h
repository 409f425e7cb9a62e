#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"

namespace mechshift {

// Puts its object on the radar: a small image of its own under the radar's marker group, placed by the
// radar every frame.
class MapMarker : public engine::Component {
 public:
  std::string markerSprite;
  glm::vec4 spriteColor{1.0f};
  float markerSize = 10.0f;
  // Off for killed enemies: their marker stays hidden.
  bool isActive = true;
  engine::Handle<engine::Image> markerImage;

  engine::Image* MarkerImage() const { return markerImage.get(); }
  void show();
  void hide();
  bool isVisible() const;
  glm::vec3 getPosition() const;
  void setLocalPos(glm::vec3 pos);
  void setOpacity(float opacity);

  void start() override;
  void update() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
};

}  // namespace mechshift
