/*
 * Turns the fingers resting on a button into a held button, key and axis in the InputSystem, with
 * the control's own address as the source. The finger list is the pressed state: output starts
 * when it gains its first finger and stops when it loses its last.
 */
#include "engine/input/TouchButton.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"

namespace engine {

TouchButton::TouchButton(const TouchButton& other)
    : TouchControl(other),
      buttonName_(other.buttonName_),
      key_(other.key_),
      axisName_(other.axisName_),
      axisValue_(other.axisValue_),
      bindingEnabled_(other.bindingEnabled_) {}

void TouchButton::produce(bool down) {
  // Letting go needs no system when nothing was ever held (engine shutting down).
  InputSystem* input = down ? &InputSystem::get() : Engine::current().findSystem<InputSystem>();
  if (!input) return;
  if (!buttonName_.empty()) input->setButtonFromSource(buttonName_, this, down);
  if (key_ != KeyCode::None) input->setKeyFromSource(key_, this, down);
  if (!axisName_.empty()) input->setAxisFromSource(axisName_, this, down ? axisValue_ : 0.0f);
}

void TouchButton::setButtonName(std::string name) {
  // The release must go out under the old name; after the change nothing would free that name from
  // this source. The other setters follow the same order.
  if (isPressed()) produce(false);
  buttonName_ = std::move(name);
  if (isPressed()) produce(true);
}

void TouchButton::setKey(KeyCode key) {
  if (isPressed()) produce(false);
  key_ = key;
  if (isPressed()) produce(true);
}

void TouchButton::setAxis(std::string name, float value) {
  if (isPressed()) produce(false);
  axisName_ = std::move(name);
  axisValue_ = value;
  if (isPressed()) produce(true);
}

void TouchButton::setPressBindingEnabled(bool enabled) {
  if (bindingEnabled_ == enabled) return;
  bindingEnabled_ = enabled;
  if (!enabled) letGo();
}

void TouchButton::onTouchDown(int finger, glm::vec2) {
  if (!bindingEnabled_) return;
  bool first = fingers_.empty();
  fingers_.push_back(finger);
  if (first) produce(true);
}

void TouchButton::removeFinger(int finger) {
  auto it = std::find(fingers_.begin(), fingers_.end(), finger);
  if (it == fingers_.end()) return;
  fingers_.erase(it);
  // With two fingers down, lifting one keeps the output held.
  if (fingers_.empty()) produce(false);
}

void TouchButton::onTouchUp(int finger, glm::vec2) { removeFinger(finger); }
void TouchButton::onTouchCancel(int finger) { removeFinger(finger); }

void TouchButton::letGo() {
  if (!isPressed()) return;
  // Once the list is empty, a later lift or cancel for these fingers finds nothing to remove, so
  // the release is not sent twice.
  fingers_.clear();
  produce(false);
}

void TouchButton::onDisable() { letGo(); }

}  // namespace engine
