/*
 * Once per frame, turns menu buttons and stick input into at most one focus step, a possible click
 * and an updated highlight. update() first drops a focus that can no longer be reached, then
 * moves, presses, goes back and finally places the frame, so the highlight reflects the same
 * frame's input. The same reachability test serves that drop and the candidate list that move()
 * chooses from. Focus and frame are held as handles and checked for null before use.
 */
#include "game/scenes/MenuNavigator.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiTraversal.h"
#include "game/scenes/BackButton.h"
#include "game/scenes/SceneWidgets.h"

namespace mechshift {

namespace {

constexpr float kStickPush = 0.5f;
constexpr float kFrameWidth = 5.0f;

glm::vec2 centreOf(const engine::Button& button) {
  auto* rect = button.object().getComponent<engine::RectTransform>();
  return rect ? rect->screenBounds().center() : glm::vec2(0.0f);
}

// The button the pointer would reach at its centre, if that is this button.
bool reachable(engine::Button& button) {
  if (!button.isActiveAndEnabled() || !button.interactable()) return false;
  engine::Object* hit = engine::UiTraversal::topmostTargetAt(centreOf(button));
  // The topmost target may be a child of the button, such as its caption, so the search climbs to
  // the button that owns it.
  return hit && hit->getComponentInParent<engine::Button>() == &button;
}

std::vector<engine::Button*> candidates() {
  std::vector<engine::Button*> out;
  for (engine::Scene* scene : engine::Engine::current().scenes().runningScenes())
    for (std::size_t i = 0; i < scene->rootCount(); ++i)
      for (engine::Button* button : scene->root(i).getComponentsInChildren<engine::Button>())
        if (reachable(*button)) out.push_back(button);
  return out;
}

}  // namespace

engine::Object& MenuNavigator::buildFrame(engine::Object& uiRoot) {
  engine::Object& frame = widgets::fill(uiRoot, "MenuFocus").object();
  struct Bar {
    const char* name;
    glm::vec2 min, max, size;
  };
  // Anchors pin each bar to one edge: Top runs from (0,1) to (1,1), so it follows the frame's
  // width and only its thickness is fixed.
  for (const Bar& bar : {Bar{"Top", {0, 1}, {1, 1}, {0, kFrameWidth}}, Bar{"Bottom", {0, 0}, {1, 0}, {0, kFrameWidth}},
                         Bar{"Left", {0, 0}, {0, 1}, {kFrameWidth, 0}}, Bar{"Right", {1, 0}, {1, 1}, {kFrameWidth, 0}}}) {
    engine::Image& image = widgets::image(frame, bar.name, glm::vec2(0.0f), bar.size, {1.0f, 0.80f, 0.15f, 1.0f});
    image.object().getComponent<engine::RectTransform>()->setAnchors(bar.min, bar.max);
    image.setRaycastTarget(false);
  }
  frame.setActive(false);
  return frame;
}

void MenuNavigator::update() {
  auto hide = [this] {
    if (auto* f = frame.get()) f->setActive(false);
  };
  // Play forgets the focus, so the next menu opens without one and its first push picks a starting
  // button.
  if (BackButton::playing()) {
    focused_ = nullptr;
    hide();
    return;
  }
  if (engine::Button* button = focused_.get(); button && !reachable(*button)) focused_ = nullptr;

  using engine::Input;
  // Opposite presses in the same frame cancel out: right and left together give 1 - 1 = 0.
  int dx = (Input::getButtonDown("Menu Right") ? 1 : 0) - (Input::getButtonDown("Menu Left") ? 1 : 0);
  int dy = (Input::getButtonDown("Menu Up") ? 1 : 0) - (Input::getButtonDown("Menu Down") ? 1 : 0);
  // The stick (and the arrow keys behind the same axes) moves one step per push.
  glm::vec2 stick(Input::getAxisRaw("Horizontal"), Input::getAxisRaw("Vertical"));
  bool pushed = std::abs(stick.x) > kStickPush || std::abs(stick.y) > kStickPush;
  // Another step needs both axes back at 0.5 or less first. The larger axis wins: (0.8, 0.6) sets
  // dx to 1, and a tie goes to the vertical.
  if (pushed && !stickHeld_) {
    if (std::abs(stick.x) > std::abs(stick.y))
      dx = stick.x > 0 ? 1 : -1;
    else
      dy = stick.y > 0 ? 1 : -1;
  }
  stickHeld_ = pushed;
  if (dx != 0 || dy != 0) move(dx, dy);

  // Read after move(), so a direction and a press in the same frame click the newly focused
  // button.
  if (engine::Button* button = focused_.get()) {
    if (Input::getButtonDown("Jump") || Input::getButtonDown("Submit")) engine::UiInput::click(*button);
  }
  if (Input::getButtonDown("Menu Back")) BackButton::goBack();
  if (focused_)
    showFrame();
  else
    hide();
}

void MenuNavigator::move(int dx, int dy) {
  std::vector<engine::Button*> buttons = candidates();
  if (buttons.empty()) return;
  engine::Button* current = focused_.get();
  if (!current) {
    // The first push lands on the first button in reading order: top row first, then from the left.
    engine::Button* first = buttons.front();
    for (engine::Button* b : buttons) {
      glm::vec2 c = centreOf(*b), f = centreOf(*first);
      // Centres within 1 unit in height count as one row: (50, 300.4) replaces (200, 301) because
      // it lies further left.
      if (c.y > f.y + 1.0f || (std::abs(c.y - f.y) <= 1.0f && c.x < f.x)) first = b;
    }
    focused_ = first;
    return;
  }
  // Not zero, since update() calls this only for a real step; normalizing a zero vector below
  // would give NaN.
  const glm::vec2 direction(static_cast<float>(dx), static_cast<float>(dy));
  const glm::vec2 from = centreOf(*current);
  engine::Button* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (engine::Button* b : buttons) {
    if (b == current) continue;
    glm::vec2 delta = centreOf(*b) - from;
    float along = glm::dot(delta, glm::normalize(direction));
    // Skips buttons behind or level with the current one.
    if (along <= 1.0f) continue;
    // Straight ahead beats off to the side.
    float score = along + 2.0f * glm::length(delta - along * glm::normalize(direction));
    // The lowest score wins, with sideways distance counted double. Pushing right, a button at
    // offset (100, 0) scores 100 and beats one at (60, 40), which scores 60 + 80 = 140.
    if (score < bestScore) {
      bestScore = score;
      best = b;
    }
  }
  // With nothing in that direction the focus stays put; it does not wrap around.
  if (best) focused_ = best;
}

void MenuNavigator::showFrame() {
  engine::Object* f = frame.get();
  engine::Button* button = focused_.get();
  if (!f || !button) return;
  auto* rect = f->getComponent<engine::RectTransform>();
  auto* target = button->object().getComponent<engine::RectTransform>();
  // At least 1 on each axis, so the division below cannot be by zero. On a 1280-wide screen, a
  // button from 320 to 640 gets anchors 0.25 to 0.5.
  glm::vec2 screen = glm::max(engine::UiScreen::get().size(), glm::vec2(1.0f));
  if (!rect || !target) return;
  engine::UiRect bounds = target->screenBounds();
  // Anchored to the button's place on the screen, so it fits whatever the canvas scale.
  rect->setAnchors(bounds.min / screen, bounds.max() / screen);
  f->setActive(true);
}

}  // namespace mechshift
