#pragma once

#include <string>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/input/TouchControl.h"

namespace engine {

// An on-screen button: while a finger is on it, it holds its named button, its key (if any) and its
// axis (if any, at axisValue). Its press binding can be switched off by code (a recharging attack, an
// exhausted sprint): switching it off lets go of whatever the button holds, and while it is off touches
// do nothing; a finger still on the button when the binding comes back has to touch again.
class TouchButton : public TouchControl {
 public:
  TouchButton() = default;
  // A copy takes the settings, not the fingers that hold the original.
  TouchButton(const TouchButton& other);

  const std::string& buttonName() const { return buttonName_; }
  void setButtonName(std::string name);
  KeyCode key() const { return key_; }
  void setKey(KeyCode key);
  const std::string& axisName() const { return axisName_; }
  float axisValue() const { return axisValue_; }
  void setAxis(std::string name, float value = 1.0f);

  bool pressBindingEnabled() const { return bindingEnabled_; }
  void setPressBindingEnabled(bool enabled);

  bool isPressed() const { return !fingers_.empty(); }

  void onDisable() override;

 protected:
  void onTouchDown(int finger, glm::vec2 screenPoint) override;
  void onTouchUp(int finger, glm::vec2 screenPoint) override;
  void onTouchCancel(int finger) override;

 private:
  void removeFinger(int finger);
  // Drops every finger and releases what the button holds.
  void letGo();
  void produce(bool down);

  std::string buttonName_;
  KeyCode key_ = KeyCode::None;
  std::string axisName_;
  float axisValue_ = 1.0f;
  bool bindingEnabled_ = true;
  std::vector<int> fingers_;
};

}  // namespace engine
