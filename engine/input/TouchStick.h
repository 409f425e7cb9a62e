#pragma once

#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/input/TouchControl.h"

namespace engine {

// An on-screen stick: a finger that goes down on it and drags produces two named axes from its offset
// to the centre of the stick's rectangle, divided by the radius (canvas units, measured in the stick's
// own rectangle so scale and rotation apply) and limited to the unit circle. Offsets inside the dead
// zone (a fraction of the radius) read as 0. Only the first finger steers it; lifting that finger
// centres it.
class TouchStick : public TouchControl {
 public:
  TouchStick() = default;
  TouchStick(const TouchStick& other);

  const std::string& horizontalAxis() const { return horizontalAxis_; }
  const std::string& verticalAxis() const { return verticalAxis_; }
  void setAxes(std::string horizontal, std::string vertical);
  float radius() const { return radius_; }
  void setRadius(float radius);
  float deadZone() const { return deadZone_; }
  void setDeadZone(float fraction);

  // Current value, length at most 1; (0, 0) when released.
  glm::vec2 value() const { return value_; }
  bool isHeld() const { return finger_.has_value(); }

  void onDisable() override;

 protected:
  void onTouchDown(int finger, glm::vec2 screenPoint) override;
  void onTouchMove(int finger, glm::vec2 screenPoint) override;
  void onTouchUp(int finger, glm::vec2 screenPoint) override;
  void onTouchCancel(int finger) override;

 private:
  void steer(glm::vec2 screenPoint);
  void centre();
  void publish();

  std::string horizontalAxis_ = "Horizontal";
  std::string verticalAxis_ = "Vertical";
  float radius_ = 100.0f;
  float deadZone_ = 0.0f;
  std::optional<int> finger_;
  glm::vec2 value_{0.0f};
};

}  // namespace engine
