/*
 * Works out where a UI element lies on screen. frame() climbs through the layout parents by
 * recursion and multiplies each level's 3x3 matrix onto its parent's; sizes, corners and hit tests
 * are all read from the result. Only the search for the layout parent is cached, against the
 * structure epoch. Rectangles are computed afresh on each call, so the setters have nothing to
 * invalidate.
 */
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
  // glm indexes matrices by column, so m[2] is the third column, which holds the offset.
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

// A degenerate mapping (zero scale) has no way back.
std::optional<glm::vec2> toLocal(const glm::mat3& toScreen, glm::vec2 screenPoint) {
  if (std::fabs(glm::determinant(toScreen)) < 1e-12f) return std::nullopt;
  return apply(glm::inverse(toScreen), screenPoint);
}

bool isRootCanvas(const Object& object) { return object.getComponent<Canvas>() && !Canvas::anyAbove(object); }

}  // namespace

void RectTransform::setAnchors(glm::vec2 min, glm::vec2 max) {
  anchorMin_ = min;
  anchorMax_ = max;
}

void RectTransform::findLayout() const {
  // layoutParent_ is a raw pointer, so the cache relies on the epoch changing whenever objects or
  // components it depends on come or go.
  if (layoutEpoch_ == detail::structureEpoch()) return;
  drivenByCanvas_ = isRootCanvas(object());
  layoutParent_ = nullptr;
  for (const Object* o = object().parent(); o && !drivenByCanvas_; o = o->parent()) {
    if (auto* rect = o->getComponent<RectTransform>()) {
      layoutParent_ = rect;
      break;
    }
    // The search ends at the root canvas even if that has no RectTransform; parentFrame then falls
    // back to the whole canvas.
    if (isRootCanvas(*o)) break;
  }
  layoutEpoch_ = detail::structureEpoch();
}

bool RectTransform::drivenByCanvas() const {
  findLayout();
  return drivenByCanvas_;
}

RectTransform::Frame RectTransform::parentFrame() const {
  findLayout();
  if (layoutParent_) return layoutParent_->frame();
  const UiScreen& screen = UiScreen::get();
  return {UiRect{glm::vec2(0.0f), screen.canvasSize()}, scaling(glm::vec2(screen.scaleFactor()))};
}

RectTransform::Frame RectTransform::frame() const {
  // The canvas itself is laid out from its bottom-left corner.
  if (drivenByCanvas()) {
    const UiScreen& screen = UiScreen::get();
    return {UiRect{glm::vec2(0.0f), screen.canvasSize()}, scaling(glm::vec2(screen.scaleFactor()))};
  }
  Frame parent = parentFrame();
  // Along one axis, with a parent 800 wide starting at -400, anchors 0.25 and 0.75 and a sizeDelta
  // of 20, the size is 0.5 * 800 + 20 = 420. The anchors lie at -200 and 200, so a pivot of 0.5
  // and an anchoredPosition of 10 put the pivot at 10.
  glm::vec2 size = (anchorMax_ - anchorMin_) * parent.rect.size + sizeDelta_;
  glm::vec2 anchorLow = parent.rect.min + anchorMin_ * parent.rect.size;
  glm::vec2 anchorHigh = parent.rect.min + anchorMax_ * parent.rect.size;
  glm::vec2 pivotInParent = glm::mix(anchorLow, anchorHigh, pivot_) + anchoredPosition_;
  // The rectangle is placed so that the pivot is the origin: 420 wide with pivot 0.5 runs from
  // -210 to 210. The matrices apply from right to left, so scale and rotation act about the pivot
  // before it is moved into the parent.
  return {UiRect{-pivot_ * size, size},
          parent.toScreen * translation(pivotInParent) * rotationDegrees(rotation_) * scaling(localScale_)};
}

glm::vec2 RectTransform::size() const { return frame().rect.size; }

void RectTransform::setSize(glm::vec2 size) {
  if (drivenByCanvas()) return;
  // Solves the size formula in frame() for sizeDelta: 420 wanted with half of an 800 wide parent
  // spanned stores 20.
  sizeDelta_ = size - (anchorMax_ - anchorMin_) * parentFrame().rect.size;
}

UiRect RectTransform::rect() const { return frame().rect; }

glm::mat3 RectTransform::localToScreen() const { return frame().toScreen; }

std::optional<glm::vec2> RectTransform::screenToLocal(glm::vec2 screenPoint) const {
  return toLocal(localToScreen(), screenPoint);
}

std::array<glm::vec2, 4> RectTransform::screenCorners() const {
  const auto [r, m] = frame();
  return {apply(m, r.min), apply(m, {r.min.x, r.max().y}), apply(m, r.max()), apply(m, {r.max().x, r.min.y})};
}

glm::vec2 RectTransform::screenCenter() const {
  const auto [r, m] = frame();
  return apply(m, r.center());
}

glm::vec2 RectTransform::screenPosition() const { return apply(localToScreen(), glm::vec2(0.0f)); }

void RectTransform::setScreenPosition(glm::vec2 screenPoint) {
  if (drivenByCanvas()) return;
  glm::mat3 parentToScreen = parentFrame().toScreen;
  // A parent scaled to zero cannot be inverted, so the element stays where it is.
  if (std::fabs(glm::determinant(parentToScreen)) < 1e-12f) return;
  glm::mat3 toParent = glm::inverse(parentToScreen);
  // Both points are taken into the parent's space and only their difference is added, so the
  // anchors need not be worked out. Under a parent scale of 2, a move of 30 pixels adds 15.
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
  const auto [r, m] = frame();
  // Testing in the element's own space keeps the hit exact under rotation; an element scaled to
  // zero is never hit.
  auto local = toLocal(m, screenPoint);
  return local && r.contains(*local);
}

}  // namespace engine
