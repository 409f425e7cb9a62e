/*
 * Turns a screen point, or a button itself, into a press on the UI. clickAt and clickAsPointer
 * both ask UiTraversal for the topmost hit and the handler that answers for it. Both send button
 * presses through click, so the observer and the listeners are served in one place.
 */
#include "engine/ui/UiInput.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/ui/Button.h"
#include "engine/ui/RaycastTarget.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiTraversal.h"

namespace engine {

namespace {

// Returns false and leaves the value alone when the slider cannot react or the point has no place
// in its rect.
bool slide(Slider& slider, glm::vec2 screenPoint) {
  if (!slider.interactable() || !slider.isActiveAndEnabled()) return false;
  auto* rect = slider.object().getComponent<RectTransform>();
  auto local = rect ? rect->screenToLocal(screenPoint) : std::nullopt;
  if (!local) return false;
  UiRect r = rect->rect();
  // With a rect 200 wide from x = -100, a local x of 50 gives (50 + 100) / 200 = 0.75. The hit may
  // be a child reaching past the slider's own rect, hence the clamp below.
  float fraction = r.width() > 0.0f ? (local->x - r.min.x) / r.width() : 0.0f;
  slider.setNormalizedValue(std::clamp(fraction, 0.0f, 1.0f));
  return true;
}

// A function-local static is built on first use, so it exists even for a caller running during
// static initialisation.
std::function<void(Button&)>& clickObserver() {
  static std::function<void(Button&)> observer;
  return observer;
}

const ProcessState::Registration kReset{[] { clickObserver() = nullptr; }};

// Searches the whole subtree, inactive objects included. found keeps the last match, so it means
// something only when count ends at 1.
void countByName(Object& object, std::string_view name, Object*& found, int& count) {
  if (object.name() == name) {
    found = &object;
    ++count;
  }
  for (std::size_t i = 0; i < object.childCount(); ++i) countByName(object.child(i), name, found, count);
}

}  // namespace

bool UiInput::clickAt(glm::vec2 screenPoint) {
  RaycastTarget* handler = UiTraversal::pointerHandlerFor(UiTraversal::topmostTargetAt(screenPoint));
  // A null handler fails both casts, so a point that hits nothing returns false, as does a handler
  // of another kind.
  if (auto* button = dynamic_cast<Button*>(handler)) return click(*button);
  if (auto* slider = dynamic_cast<Slider*>(handler)) return slide(*slider, screenPoint);
  return false;
}

bool UiInput::click(Button& button) {
  if (!button.isActiveAndEnabled()) return false;
  // A refused click raises its own event, and neither the observer nor the onClick listeners hear
  // of it.
  if (!button.interactable()) {
    button.onRefusedClick.raise();
    return false;
  }
  if (clickObserver()) clickObserver()(button);
  button.onClick.raise();
  return true;
}

bool UiInput::clickAsPointer(Button& button) {
  auto center = screenCenter(button.object());
  if (!center) return false;
  // Compares the handler rather than the hit object, so a label that is a child of the button does
  // not count as covering it.
  if (UiTraversal::pointerHandlerFor(UiTraversal::topmostTargetAt(*center)) != &button) return false;
  return click(button);
}

void UiInput::setClickObserver(std::function<void(Button&)> observer) { clickObserver() = std::move(observer); }

Object* UiInput::objectAt(glm::vec2 screenPoint) { return UiTraversal::topmostTargetAt(screenPoint); }

std::optional<glm::vec2> UiInput::screenCenter(const Object& object) {
  auto* rect = object.getComponent<RectTransform>();
  if (!rect) return std::nullopt;
  return rect->screenCenter();
}

Object* UiInput::findObject(std::string_view pathOrName) {
  auto scenes = Engine::current().scenes().runningScenes();
  for (Scene* scene : scenes)
    if (Object* found = scene->find(pathOrName)) return found;
  // Names are tried only after the path lookup failed in every running scene. The count runs
  // across all scenes, so one match in each of two scenes is ambiguous.
  Object* found = nullptr;
  int count = 0;
  for (Scene* scene : scenes)
    for (std::size_t i = 0; i < scene->rootCount(); ++i) countByName(scene->root(i), pathOrName, found, count);
  return count == 1 ? found : nullptr;
}

}  // namespace engine
