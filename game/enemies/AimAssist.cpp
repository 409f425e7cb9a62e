/*
 * Each update drops dead handles, places the crosshair, then picks the listed enemy whose
 * projected origin lies closest to the middle of the screen. Because placing comes before picking,
 * the crosshair shows the choice made in an earlier update. An empty list leaves the last choice
 * and the crosshair's position as they are, unless there is no target, in which case the crosshair
 * is centred.
 */
#include "game/enemies/AimAssist.h"

#include <algorithm>
#include <limits>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"

namespace mechshift {

namespace {

// The crosshair back to rest: centred on its parent (the HUD canvas spans the screen, so that is the
// middle of the view).
void centre(engine::Object& crosshair) {
  if (auto* rect = crosshair.getComponent<engine::RectTransform>()) {
    engine::Object* parent = crosshair.parent();
    auto* parentRect = parent ? parent->getComponent<engine::RectTransform>() : nullptr;
    rect->setScreenPosition(parentRect ? parentRect->screenCenter()
                                       : glm::vec2(engine::Screen::width(), engine::Screen::height()) * 0.5f);
  } else {
    crosshair.transform().setLocalPosition(glm::vec3(0.0f));
  }
}

// With a RectTransform the point is set in screen space; without one it becomes a world position
// at z 0.
void moveTo(engine::Object& crosshair, glm::vec2 screenPoint) {
  if (auto* rect = crosshair.getComponent<engine::RectTransform>())
    rect->setScreenPosition(screenPoint);
  else
    crosshair.transform().setPosition(glm::vec3(screenPoint, 0.0f));
}

}  // namespace

// Compares object addresses, so a handle that has gone empty never matches.
bool AimAssist::isTarget(const engine::Object& enemy) const {
  return std::any_of(screenTargets.begin(), screenTargets.end(),
                     [&](const engine::Handle<engine::Object>& t) { return t.get() == &enemy; });
}

void AimAssist::start() {
  if (aimCrosshair && !aimCrosshair->object().activeSelf()) aimCrosshair->object().setActive(true);
}

void AimAssist::update() {
  // An enemy destroyed without taking itself off would otherwise stay a target.
  std::erase_if(screenTargets, [](const engine::Handle<engine::Object>& t) { return !t; });
  placeCrosshair();
  chooseTarget();
}

void AimAssist::placeCrosshair() {
  if (!aimCrosshair) return;
  engine::Object& crosshair = aimCrosshair->object();
  // An empty handle covers both no choice yet and a chosen enemy that has since been destroyed.
  if (!target) {
    centre(crosshair);
    return;
  }
  if (screenTargets.empty()) return;
  if (!crosshair.activeSelf()) crosshair.setActive(true);
  if (engine::Camera* camera = engine::Camera::main()) {
    glm::vec3 aimPoint = target->transform().position() + glm::vec3(uiOffset, 0.0f);
    moveTo(crosshair, glm::vec2(camera->worldToScreenPoint(aimPoint)));
  }
}

void AimAssist::chooseTarget() {
  if (screenTargets.empty()) return;
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  glm::vec2 middle(static_cast<float>(engine::Screen::width() / 2), static_cast<float>(engine::Screen::height() / 2));
  float nearest = std::numeric_limits<float>::infinity();
  for (const auto& candidate : screenTargets) {
    glm::vec2 onScreen(camera->worldToScreenPoint(candidate->transform().position()));
    glm::vec2 offset = onScreen - middle;
    // The squared distance ranks candidates as the real one would and saves the root: offsets (40,
    // 30) and (0, 60) give 2500 and 3600, so the first wins.
    float distance = glm::dot(offset, offset);
    // Ties go to the later entry.
    if (distance <= nearest) {
      nearest = distance;
      target = candidate;
    }
  }
}

}  // namespace mechshift
