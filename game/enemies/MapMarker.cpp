/*
 * Builds a UI image for the enemy in start, then passes visibility, position and opacity on to it
 * through the handle markerImage. Each update checks in with the radar and sets the icon upright
 * again. The image hangs under the radar's marker group and not under the enemy, so enabling,
 * disabling and destroying the enemy have to be passed on by hand. Calls made before start, or
 * without a radar, find the handle empty and do nothing.
 */
#include "game/enemies/MapMarker.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "game/enemies/MapCanvasController.h"
#include "game/enemies/RadarParts.h"

namespace mechshift {

void MapMarker::start() {
  if (markerSprite.empty()) engine::Log::error(" Please, specify the marker sprite.");
  MapCanvasController* radar = MapCanvasController::Instance();
  MarkerGroup* group = radar ? radar->MarkerGroupComponent() : nullptr;
  // Without a radar there is nowhere to show the marker; the enemy itself plays on regardless.
  if (!group) return;
  engine::Object& marker = object().scene().createObject("Marker", &group->object());
  auto& rect = marker.addComponent<engine::RectTransform>();
  // With both anchors at the centre, the anchored position is an offset from the middle of the
  // group, which is what setLocalPos writes.
  rect.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect.setAnchoredPosition({0.0f, 0.0f});
  rect.setLocalScale({1.0f, 1.0f});
  rect.setSizeDelta({markerSize, markerSize});
  auto& image = marker.addComponent<engine::Image>();
  image.setSprite(markerSprite);
  image.setColour(spriteColor);
  image.setRaycastTarget(false);
  markerImage = image;
  // Until the radar places it, the marker would sit in the middle of the map.
  hide();
}

void MapMarker::update() {
  MapCanvasController* radar = MapCanvasController::Instance();
  if (!radar) return;
  radar->checkIn(*this);
  // Icons stay upright while the radar turns under them.
  if (engine::Image* image = markerImage.get())
    if (auto* rect = image->object().getComponent<engine::RectTransform>()) setScreenRotation(*rect, 0.0f);
}

void MapMarker::onEnable() { show(); }
void MapMarker::onDisable() { hide(); }

void MapMarker::onDestroy() {
  if (engine::Image* image = markerImage.get()) engine::Object::destroy(&image->object());
}

void MapMarker::show() {
  if (engine::Image* image = markerImage.get()) image->object().setActive(true);
}

void MapMarker::hide() {
  if (engine::Image* image = markerImage.get()) image->object().setActive(false);
}

bool MapMarker::isVisible() const {
  const engine::Image* image = markerImage.get();
  return image && image->object().activeSelf();
}

glm::vec3 MapMarker::getPosition() const { return transform().position(); }

void MapMarker::setLocalPos(glm::vec3 pos) {
  if (engine::Image* image = markerImage.get())
    if (auto* rect = image->object().getComponent<engine::RectTransform>()) rect->setAnchoredPosition({pos.x, pos.y});
}

void MapMarker::setOpacity(float opacity) {
  // Opacity replaces the alpha of spriteColor and is not multiplied with it: an alpha of 0.5 and
  // an opacity of 1 give a solid icon.
  if (engine::Image* image = markerImage.get())
    image->setColour({spriteColor.r, spriteColor.g, spriteColor.b, opacity});
}

}  // namespace mechshift
