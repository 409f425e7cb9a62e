#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiScreen.h"

namespace engine {

namespace {

glm::mat3 translation(glm::vec2 t) {
  glm::mat3 m(1.0f);
  m[2] = glm::vec3(t, 1.0f);
  return m;
}

glm::mat3 rotationDegrees(float degrees) {
  float r = glm::radians(degrees);
  float c = std::cos(r), s = std::sin(r);
  glm::mat3 m(1.0f);
  m[0] = glm::vec3(c, s, 0.0f);
  m[1] = glm::vec3(-s, c, 0.0f);
  return m;
}

glm::mat3 scaling(glm::vec2 s) {
  glm::mat3 m(1.0f);
  m[0][0] = s.x;
  m[1][1] = s.y;
  return m;
}

glm::vec2 apply(const glm::mat3& m, glm::vec2 p) { return glm::vec2(m * glm::vec3(p, 1.0f)); }

bool hasCanvasAbove(const Object& object) {
  for (const Object* o = object.parent(); o; o = o->parent())
    if (o->getComponent<Canvas>()) return true;
  return false;
}

bool isRootCanvas(const Object& object) { return object.getComponent<Canvas>() && !hasCanvasAbove(object); }

}  // namespace

void RectTransform::setAnchors(glm::vec2 min, glm::vec2 max) {
  anchorMin_ = min;
  anchorMax_ = max;
}

bool RectTransform::drivenByCanvas() const { return isRootCanvas(object()); }

RectTransform::ParentFrame RectTransform::parentFrame() const {
  for (const Object* o = object().parent(); o; o = o->parent()) {
    if (auto* rect = o->getComponent<RectTransform>()) return {rect->rect(), rect->localToScreen()};
    if (isRootCanvas(*o)) break;
  }
  const UiScreen& screen = UiScreen::get();
  return {UiRect{glm::vec2(0.0f), screen.canvasSize()}, scaling(glm::vec2(screen.scaleFactor()))};
}

glm::vec2 RectTransform::size() const {
  if (drivenByCanvas()) return UiScreen::get().canvasSize();
  return (anchorMax_ - anchorMin_) * parentFrame().rect.size + sizeDelta_;
}

void RectTransform::setSize(glm::vec2 size) {
  if (drivenByCanvas()) return;
  sizeDelta_ = size - (anchorMax_ - anchorMin_) * parentFrame().rect.size;
}

UiRect RectTransform::rect() const {
  // The canvas itself is laid out from its bottom-left corner.
  if (drivenByCanvas()) return {glm::vec2(0.0f), UiScreen::get().canvasSize()};
  glm::vec2 s = size();
  return {-pivot_ * s, s};
}

glm::mat3 RectTransform::localToScreen() const {
  if (drivenByCanvas()) return scaling(glm::vec2(UiScreen::get().scaleFactor()));
  ParentFrame parent = parentFrame();
  glm::vec2 anchorLow = parent.rect.min + anchorMin_ * parent.rect.size;
  glm::vec2 anchorHigh = parent.rect.min + anchorMax_ * parent.rect.size;
  glm::vec2 pivotInParent = glm::mix(anchorLow, anchorHigh, pivot_) + anchoredPosition_;
  return parent.toScreen * translation(pivotInParent) * rotationDegrees(rotation_) * scaling(localScale_);
}

std::optional<glm::vec2> RectTransform::screenToLocal(glm::vec2 screenPoint) const {
  glm::mat3 m = localToScreen();
  if (std::fabs(glm::determinant(m)) < 1e-12f) return std::nullopt;
  return apply(glm::inverse(m), screenPoint);
}

std::array<glm::vec2, 4> RectTransform::screenCorners() const {
  glm::mat3 m = localToScreen();
  UiRect r = rect();
  return {apply(m, r.min), apply(m, {r.min.x, r.max().y}), apply(m, r.max()), apply(m, {r.max().x, r.min.y})};
}

glm::vec2 RectTransform::screenCenter() const { return apply(localToScreen(), rect().center()); }

glm::vec2 RectTransform::screenPosition() const { return apply(localToScreen(), glm::vec2(0.0f)); }

void RectTransform::setScreenPosition(glm::vec2 screenPoint) {
  if (drivenByCanvas()) return;
  glm::mat3 parentToScreen = parentFrame().toScreen;
  if (std::fabs(glm::determinant(parentToScreen)) < 1e-12f) return;
  glm::mat3 toParent = glm::inverse(parentToScreen);
  anchoredPosition_ += apply(toParent, screenPoint) - apply(toParent, screenPosition());
}

UiRect RectTransform::screenBounds() const {
  auto corners = screenCorners();
  glm::vec2 low = corners[0], high = corners[0];
  for (auto c : corners) {
    low = glm::min(low, c);
    high = glm::max(high, c);
  }
  return {low, high - low};
}

bool RectTransform::containsScreenPoint(glm::vec2 screenPoint) const {
  auto local = screenToLocal(screenPoint);
  return local && rect().contains(*local);
}

}  // namespace engine
