/*
 * Finds the marked button that a back press belongs to and clicks it. Buttons are listed in the
 * order they were enabled, and the search runs from the newest to the oldest, passing over those
 * that cannot be pressed.
 */
#include "game/scenes/BackButton.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiInput.h"

namespace mechshift {

namespace {
// A press may bring up another marked button whose update runs later in the same frame, while the
// key still reads as just pressed. Remembering the frame stops that second press.
long pressedInFrame = -1;

bool press(BackButton& back) {
  auto* button = back.object().getComponent<engine::Button>();
  if (!button) return false;
  // Noted before the click, so a goBack set off by the click itself is refused too.
  pressedInFrame = engine::Time::frameCount();
  return engine::UiInput::click(*button);
}
}  // namespace

std::vector<engine::Handle<BackButton>>& BackButton::enabledButtons() {
  static std::vector<engine::Handle<BackButton>> buttons;
  return buttons;
}

void BackButton::onEnable() { enabledButtons().emplace_back(this); }

void BackButton::onDisable() {
  auto& buttons = enabledButtons();
  // Handles whose button is gone are swept out along with this one.
  std::erase_if(buttons, [this](const engine::Handle<BackButton>& b) { return !b || b.get() == this; });
}

BackButton* BackButton::front() {
  auto& buttons = enabledButtons();
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
    BackButton* back = it->get();
    if (!back || !back->isActiveAndEnabled()) continue;
    auto* button = back->object().getComponent<engine::Button>();
    if (button && button->interactable()) return back;
  }
  return nullptr;
}

bool BackButton::goBack() {
  if (pressedInFrame == engine::Time::frameCount()) return false;
  BackButton* back = front();
  return back && press(*back);
}

// playing() is true only when there is a front button, so front() is not null here.
bool BackButton::pauseIfPlaying() { return playing() && press(*front()); }

bool BackButton::playing() {
  BackButton* back = front();
  return back && back->pausesPlay;
}

void BackButton::update() {
  if (this != front()) return;
  if (engine::Input::getKeyDown(engine::KeyCode::Escape) || engine::Input::getButtonDown("Cancel")) goBack();
}

}  // namespace mechshift
