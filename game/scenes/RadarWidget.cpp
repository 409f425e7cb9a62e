#include "game/scenes/RadarWidget.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/enemies/MapCanvasController.h"
#include "game/enemies/RadarParts.h"
#include "game/scenes/SceneWidgets.h"

namespace mechshift::radarWidget {

namespace {

constexpr float kSize = 180.0f;
constexpr float kBorder = 6.0f;

engine::Image& flat(engine::Object& parent, const char* name, glm::vec2 size, glm::vec4 colour,
                    const char* sprite = "circle") {
  engine::Image& image = widgets::image(parent, name, {0.0f, 0.0f}, size, colour, sprite);
  image.setRaycastTarget(false);
  return image;
}

}  // namespace

MapCanvasController& build(engine::Object& canvas) {
  engine::Image& frame = flat(canvas, "Radar", {kSize, kSize}, {0.1f, 0.2f, 0.1f, 0.6f});
  auto* frameRect = frame.object().getComponent<engine::RectTransform>();
  // Top left, under the health and stamina bars: the top right holds the target counters and pause.
  frameRect->setAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
  frameRect->setAnchoredPosition({120.0f, -210.0f});

  engine::Image& area =
      flat(frame.object(), "InnerMap", glm::vec2(kSize - 2.0f * kBorder), {0.05f, 0.12f, 0.05f, 0.7f});
  area.object().addComponent<InnerMap>();
  flat(area.object(), "Grid", glm::vec2(kSize - 2.0f * kBorder), {0.4f, 1.0f, 0.5f, 0.35f}, "radar");
  engine::Object& markers = widgets::fill(area.object(), "MarkerGroup").object();
  markers.addComponent<MarkerGroup>();
  engine::Image& arrow = flat(frame.object(), "MapArrow", {16.0f, 22.0f}, {0.3f, 1.0f, 0.4f, 1.0f}, "arrow");
  arrow.object().addComponent<MapArrow>();

  // Enemies start some tens of units from the form: the radar shows 60 units at full scale and keeps
  // those out to 120 on its rim, fading.
  auto& radar = frame.object().addComponent<MapCanvasController>();
  radar.radarDistance = 60.0f;
  radar.hideOutOfRadius = false;
  radar.maxRadarDistance = 120.0f;
  return radar;
}

}  // namespace mechshift::radarWidget
