#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace mechshift {

// Shakes a camera for a short while: each frame the camera is pushed and turned by a random offset that
// fades out over the shake, weaker the farther the camera is from this effect's object.
class CameraShake : public engine::Component {
 public:
  // The camera object shaken; when empty, the first camera found on this object or below it.
  engine::Handle<engine::Object> shakeCamera;
  float duration = 1.0f;
  // Largest push of the camera (world units) and largest turn (degrees) at full strength.
  float positionAmplitude = 0.2f;
  float rotationAmplitude = 3.0f;
  // Distance at which the shake has fallen to half strength.
  float falloffDistance = 10.0f;

  // Stops a shake in progress and starts a new one.
  void Play();
  // Puts the camera's local rotation back to identity.
  void Reset();

  bool isShaking() const { return static_cast<bool>(shaking_); }
  // Strength of the shake at the camera's distance, 0 to 1.
  float strengthAt(float distance) const;

  void onDisable() override;

 private:
  engine::Object* camera() const;
  engine::Sequence Shake(engine::Handle<engine::Object> target);
  // Takes the current frame's offset back off the camera.
  void settle();

  engine::SequenceId shaking_;
  engine::Handle<engine::Object> shaken_;
  glm::vec3 offset_{0.0f};
};

}  // namespace mechshift
