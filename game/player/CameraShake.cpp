/*
 * Runs a camera shake as a sequence that lives across frames. Play starts it, and the shake
 * records the push now on the camera in offset_ and the camera itself in shaken_, so that settle
 * can take off exactly that push when the shake ends, is replaced or is cut off by a disable.
 * Position is changed by difference, while rotation is set from the value found at the start.
 */
#include "game/player/CameraShake.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace mechshift {

namespace {
glm::vec3 randomUnitCube() {
  return {engine::Random::range(-1.0f, 1.0f), engine::Random::range(-1.0f, 1.0f), engine::Random::range(-1.0f, 1.0f)};
}
}  // namespace

engine::Object* CameraShake::camera() const {
  if (shakeCamera) return shakeCamera.get();
  auto* found = object().getComponentInChildren<engine::Camera>(true);
  return found ? &found->object() : nullptr;
}

float CameraShake::strengthAt(float distance) const {
  if (falloffDistance <= 0.0f) return 1.0f;
  // With a falloffDistance of 10, a distance of 10 gives 0.5 and a distance of 30 gives 0.25.
  return 1.0f / (1.0f + std::max(distance, 0.0f) / falloffDistance);
}

void CameraShake::Play() {
  if (shaking_) {
    stopSequence(shaking_);
    settle();
    shaking_ = {};
  }
  engine::Object* target = camera();
  if (!target) return;
  shaking_ = startSequence(Shake(target));
}

void CameraShake::Reset() {
  if (engine::Object* target = camera()) target->transform().setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void CameraShake::onDisable() {
  // Deactivation stops the sequence; the camera must not keep the last frame's push.
  settle();
  shaking_ = {};
}

void CameraShake::settle() {
  if (engine::Object* target = shaken_.get()) {
    engine::Transform& t = target->transform();
    t.setLocalPosition(t.localPosition() - offset_);
  }
  offset_ = glm::vec3(0.0f);
  shaken_.reset();
}

engine::Sequence CameraShake::Shake(engine::Handle<engine::Object> target) {
  shaken_ = target;
  const glm::quat baseRotation = target->transform().localRotation();
  const float strength = strengthAt(glm::distance(target->transform().position(), transform().position()));
  double elapsed = 0.0;
  // The camera may be destroyed while the sequence waits for the next frame, so the handle is
  // tested again on each pass.
  while (elapsed < duration && target) {
    const float fade = duration > 0.0f ? 1.0f - static_cast<float>(elapsed / duration) : 0.0f;
    engine::Transform& t = target->transform();
    const glm::vec3 offset = randomUnitCube() * positionAmplitude * strength * fade;
    // Taking off the old offset and adding the new one keeps movement that other code gave the
    // camera in between.
    t.setLocalPosition(t.localPosition() - offset_ + offset);
    offset_ = offset;
    const glm::vec3 turn = randomUnitCube() * rotationAmplitude * strength * fade;
    t.setLocalRotation(baseRotation * engine::Transform::fromEuler(turn));
    co_await engine::NextFrame{};
    elapsed += engine::Time::deltaTime();
  }
  if (target) target->transform().setLocalRotation(baseRotation);
  settle();
  shaking_ = {};
}

}  // namespace mechshift
