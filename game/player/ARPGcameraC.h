#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/physics/RaycastHit.h"

namespace mechshift {

// Orbit camera of a flying form. Its heading angle `x`, steered by the pointer and the stick, is the
// form's heading; the camera itself swings after the form with damping at a fixed pitch, zooms on the
// scroll wheel and pulls in in front of walls.
class ARPGcameraC : public engine::Component {
 public:
  // Gap kept between the camera and a wall it is pulled in front of.
  static constexpr float kWallGap = 0.28f;

  engine::Handle<engine::Object> target;
  float targetHeight = 1.2f;
  float distance = 4.0f;
  float maxDistance = 6.0f;
  float minDistance = 1.0f;
  float xSpeed = 20.0f;
  float zoomRate = 80.0f;
  float rotationDampening = 3.0f;
  float TurnSpeed = 30.0f;
  float x = 20.0f;
  float lookAngle = 0.0f;
  // Where and how far the last wall hit was; its collider is not kept, it may be gone next frame.
  engine::RaycastHit hit;

  void start() override;
  // After every form has moved this frame.
  void lateUpdate() override;
};

}  // namespace mechshift
