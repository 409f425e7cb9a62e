/*
 * Converts the steering finger's position into a vector within the unit circle and publishes its
 * two components as axis sources. Touch down and moves go through steer, while lift, cancel and
 * disabling go through centre.
 */
#include "engine/input/TouchStick.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

TouchStick::TouchStick(const TouchStick& other)
    : TouchControl(other),
      horizontalAxis_(other.horizontalAxis_),
      verticalAxis_(other.verticalAxis_),
      radius_(other.radius_),
      deadZone_(other.deadZone_) {}

void TouchStick::setAxes(std::string horizontal, std::string vertical) {
  glm::vec2 held = value_;
  // Centring removes this source from the old axis names; the saved value is then published under
  // the new ones, so a held stick carries on.
  centre();
  horizontalAxis_ = std::move(horizontal);
  verticalAxis_ = std::move(vertical);
  value_ = held;
  publish();
}

// The lower bound keeps steer from dividing by zero.
void TouchStick::setRadius(float radius) { radius_ = std::max(radius, 1e-3f); }

void TouchStick::setDeadZone(float fraction) { deadZone_ = std::clamp(fraction, 0.0f, 1.0f); }

void TouchStick::steer(glm::vec2 screenPoint) {
  glm::vec2 v{0.0f};
  if (auto* rect = object().getComponent<RectTransform>())
    if (auto local = rect->screenToLocal(screenPoint)) v = (*local - rect->rect().center()) / radius_;
  float length = glm::length(v);
  if (length > 1.0f) v /= length;
  // With radius 100, an offset of (30, 40) gives (0.3, 0.4), length 0.5: kept with a dead zone of
  // 0.2, zeroed with 0.6.
  if (length < deadZone_) v = glm::vec2(0.0f);
  value_ = v;
  publish();
}

void TouchStick::centre() {
  value_ = glm::vec2(0.0f);
  publish();
}

void TouchStick::publish() {
  // A zero value only withdraws output, so it does not create an input system for that.
  InputSystem* input = value_ != glm::vec2(0.0f) ? &InputSystem::get() : Engine::current().findSystem<InputSystem>();
  if (!input) return;
  input->setAxisFromSource(horizontalAxis_, this, value_.x);
  input->setAxisFromSource(verticalAxis_, this, value_.y);
}

void TouchStick::onTouchDown(int finger, glm::vec2 screenPoint) {
  if (finger_) return;
  finger_ = finger;
  steer(screenPoint);
}

void TouchStick::onTouchMove(int finger, glm::vec2 screenPoint) {
  if (finger_ == finger) steer(screenPoint);
}

void TouchStick::onTouchUp(int finger, glm::vec2) { onTouchCancel(finger); }

void TouchStick::onTouchCancel(int finger) {
  if (finger_ != finger) return;
  finger_.reset();
  centre();
}

void TouchStick::onDisable() {
  if (finger_) onTouchCancel(*finger_);
}

}  // namespace engine
