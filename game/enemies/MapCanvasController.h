#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/enemies/RadarParts.h"

namespace mechshift {

class MapMarker;

// The HUD radar. It is centred on the object it is given (the game manager hands it the current form)
// and tells each marker where it sits: at its true direction and scaled distance, pinned to the rim and
// faded, or hidden. It either turns with the form or keeps north up and turns its arrow.
class MapCanvasController : public engine::Component {
 public:
  engine::Handle<engine::Object> playerTransform;
  float radarDistance = 10.0f;
  bool hideOutOfRadius = true;
  bool useOpacity = true;
  float maxRadarDistance = 10.0f;
  bool rotateMap = false;
  float scale = 1.0f;
  float minimalOpacity = 0.3f;
  engine::Handle<engine::RectTransform> mapRect;
  engine::Handle<InnerMap> innerMap;
  engine::Handle<MapArrow> mapArrow;
  engine::Handle<MarkerGroup> markerGroup;
  float innerMapRadius = 0.0f;

  // The scene's one radar, or none (with an error in the log) when the scene has none or several.
  static MapCanvasController* Instance();

  InnerMap* InnerMapComponent() const { return innerMap.get(); }
  MarkerGroup* MarkerGroupComponent() const { return markerGroup.get(); }

  void checkIn(MapMarker& marker) const;
  float distanceToPlayer(glm::vec3 other) const;

  void awake() override;
  void update() override;
  void onDestroy() override;
};

}  // namespace mechshift
