/*
 * Gives the radar's UI parts access to their own RectTransform and turns them independently of
 * their parents.
 */
#include "game/enemies/RadarParts.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"

namespace mechshift {

namespace {

// While the handle is empty each call searches again, so a RectTransform added later is still
// found.
engine::RectTransform* ownRect(engine::Component& part, engine::Handle<engine::RectTransform>& cached) {
  if (!cached) cached = part.object().getComponent<engine::RectTransform>();
  return cached.get();
}

}  // namespace

void setScreenRotation(engine::RectTransform& rect, float degrees) {
  float inherited = 0.0f;
  // The walk starts at the parent, leaving out the element's own turn. With parents at 30 and 10
  // degrees, a wanted 0 sets -40.
  for (const engine::Object* o = rect.object().parent(); o; o = o->parent())
    if (const auto* up = o->getComponent<engine::RectTransform>()) inherited += up->rotation();
  rect.setRotation(degrees - inherited);
}

engine::RectTransform* InnerMap::rect() { return ownRect(*this, rect_); }

float InnerMap::getMapRadius() {
  engine::RectTransform* area = rect();
  if (!area) return 0.0f;
  glm::vec2 corner = area->rect().min;
  // A 200 by 160 area centred on its pivot has its min at (-100, -80), which gives 80.
  return std::min(std::fabs(corner.x), std::fabs(corner.y));
}

engine::RectTransform* MapArrow::rect() { return ownRect(*this, rect_); }

void MapArrow::rotate(glm::quat quat) {
  if (engine::RectTransform* arrow = rect()) setScreenRotation(*arrow, glm::degrees(glm::roll(quat)));
}

engine::RectTransform* MarkerGroup::rect() { return ownRect(*this, rect_); }

}  // namespace mechshift
