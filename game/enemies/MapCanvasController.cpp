/*
 * Places markers on a round radar and turns either the map or its arrow with the followed object.
 * Radars join a shared registry in awake and leave it in onDestroy, and Instance answers from that
 * registry. A marker passed to checkIn is measured on the ground plane, then hidden, shown at its
 * scaled distance or held at the rim, using the innerMapRadius read in awake.
 */
#include "game/enemies/MapCanvasController.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/enemies/MapMarker.h"
#include "game/enemies/RadarParts.h"

namespace mechshift {

namespace {

// Radars register themselves as they wake, so finding the scene's radar never walks the scene. The
// answer is kept until a radar comes or goes (a scene load), so a scene without one says so once.
struct RadarRegistry {
  std::vector<engine::Handle<MapCanvasController>> radars;
  // Kept apart from chosen because an empty choice is also a settled answer.
  bool decided = false;
  engine::Handle<MapCanvasController> chosen;
};

RadarRegistry& registry() {
  // A local static is built on first use, so the registry exists whenever it is first asked for,
  // even during static initialisation.
  static RadarRegistry r;
  return r;
}

const engine::ProcessState::Registration kReset{[] { registry() = RadarRegistry{}; }};

void forget(RadarRegistry& r) {
  std::erase_if(r.radars, [](const engine::Handle<MapCanvasController>& h) { return !h; });
  r.decided = false;
  r.chosen = {};
}

float yawOf(const engine::Object& followed) { return followed.transform().eulerAngles().y; }

}  // namespace

MapCanvasController* MapCanvasController::Instance() {
  RadarRegistry& r = registry();
  if (r.decided) return r.chosen.get();
  std::erase_if(r.radars, [](const engine::Handle<MapCanvasController>& h) { return !h; });
  r.decided = true;
  if (r.radars.empty()) {
    engine::Log::error("You should add Map prefab to your canvas");
  } else if (r.radars.size() > 1) {
    engine::Log::error("You have more than one MapCanvasController in the scene.");
  } else {
    r.chosen = r.radars.front();
  }
  return r.chosen.get();
}

void MapCanvasController::awake() {
  RadarRegistry& r = registry();
  // A new radar reopens the decision, so an answer cached by an Instance call earlier in the wake
  // order does not outlive it.
  forget(r);
  r.radars.emplace_back(*this);

  if (!playerTransform) engine::Log::error("You must specify the player transform");
  mapRect = object().getComponent<engine::RectTransform>();
  innerMap = object().getComponentInChildren<InnerMap>(true);
  if (!innerMap) engine::Log::error("InnerMap component is missing from children");
  mapArrow = object().getComponentInChildren<MapArrow>(true);
  if (!mapArrow) engine::Log::error("MapArrow component is missing from children");
  markerGroup = object().getComponentInChildren<MarkerGroup>(true);
  if (!markerGroup) engine::Log::error("MerkerGroup component is missing. It must be a child of InnerMap");
  if (InnerMap* area = innerMap.get()) innerMapRadius = area->getMapRadius();
}

void MapCanvasController::onDestroy() {
  RadarRegistry& r = registry();
  // Matching by address removes this radar even if its handle still reads as live here.
  std::erase_if(r.radars, [this](const engine::Handle<MapCanvasController>& h) { return !h || h.get() == this; });
  r.decided = false;
  r.chosen = {};
}

float MapCanvasController::distanceToPlayer(glm::vec3 other) const {
  const engine::Object* followed = playerTransform.get();
  if (!followed) return 0.0f;
  glm::vec3 centre = followed->transform().position();
  // Height is left out: a marker 3 away along x and 4 along z is at distance 5, however high it
  // stands.
  return glm::distance(glm::vec2(other.x, other.z), glm::vec2(centre.x, centre.z));
}

void MapCanvasController::checkIn(MapMarker& marker) const {
  const engine::Object* followed = playerTransform.get();
  if (!followed) {
    // Without a centre the radar cannot place anything, so nothing stays on it.
    if (marker.isVisible()) marker.hide();
    return;
  }
  const float inner = radarDistance * scale;
  const float outer = maxRadarDistance * scale;
  if (!marker.isActive) {
    if (marker.isVisible()) marker.hide();
    return;
  }
  glm::vec3 position = marker.getPosition();
  float distance = distanceToPlayer(position);
  float opacity = 1.0f;
  float shown = distance;
  if (distance > inner) {
    if (hideOutOfRadius || distance > outer) {
      if (marker.isVisible()) marker.hide();
      return;
    }
    shown = inner;
    if (useOpacity) {
      if (outer - inner <= 0.0f) {
        engine::Log::error("Max radar distance should be bigger than radar distance");
        return;
      }
      // With inner 10 and outer 30, a distance of 20 gives 1 - 10/20 = 0.5, while 28 gives 0.1 and
      // is raised to a minimalOpacity of 0.3.
      opacity = std::max(1.0f - (distance - inner) / (outer - inner), minimalOpacity);
    }
  }
  if (!marker.isVisible()) marker.show();
  glm::vec3 centre = followed->transform().position();
  // World z becomes the map's y.
  glm::vec3 direction(position.x - centre.x, position.z - centre.z, 0.0f);
  float length = glm::length(direction);
  // A marker exactly on the centre has no direction; skipping the division avoids dividing by zero
  // and leaves it in the middle.
  if (length > 0.0f) direction /= length;
  float reach = inner > 0.0f ? shown / inner : 0.0f;
  // Half the marker's size comes off the radius so that it stays inside the rim: with radius 100,
  // size 10 and distance 5 of 10, it sits 0.5 * 95 = 47.5 from the centre.
  marker.setLocalPos(direction * reach * (innerMapRadius - marker.markerSize / 2.0f));
  marker.setOpacity(opacity);
}

void MapCanvasController::update() {
  const engine::Object* followed = playerTransform.get();
  if (!followed) return;
  float yaw = yawOf(*followed);
  if (rotateMap) {
    if (engine::RectTransform* own = mapRect.get()) setScreenRotation(*own, yaw);
    // The map itself carries the turn in this mode, so the arrow gets the identity rotation (glm's
    // constructor takes w first).
    if (MapArrow* arrow = mapArrow.get()) arrow->rotate(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  } else if (MapArrow* arrow = mapArrow.get()) {
    arrow->rotate(glm::angleAxis(glm::radians(-yaw), glm::vec3(0.0f, 0.0f, 1.0f)));
  }
}

}  // namespace mechshift
