/*
 * Plays a clip and takes one position step per frame until a trigger contact sets Trig, which
 * nothing here clears. Only the position is written, not the rotation.
 */
#include "game/levelplay/scripting/MoveTowards.h"

#include <glm/glm.hpp>

#include "engine/anim/ClipAnimation.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"

namespace mechshift {

namespace {
glm::vec3 stepTowards(glm::vec3 from, glm::vec3 to, float maxStep) {
  glm::vec3 offset = to - from;
  float distance = glm::length(offset);
  // Landing exactly on the goal avoids overshooting, and the zero test guards the division below.
  // From distance 10 with maxStep 2, the result is a fifth of the way.
  if (distance <= maxStep || distance == 0.0f) return to;
  return from + offset / distance * maxStep;
}
}  // namespace

void MoveTowards::start() { anim = object().getComponent<engine::ClipAnimation>(); }

void MoveTowards::update() {
  engine::ClipAnimation* clips = anim.get();
  if (Trig) {
    if (clips) clips->play("idle");
    return;
  }
  if (clips) clips->play("walk");
  if (engine::Object* goal = target.get()) {
    float maxStep = speed * engine::Time::deltaTime();
    // A negative speed would walk away from the goal for ever; it means standing still.
    if (maxStep > 0.0f)
      transform().setPosition(stepTowards(transform().position(), goal->transform().position(), maxStep));
  }
}

void MoveTowards::onTriggerEnter(engine::Collider& other) {
  if (other.object().compareTag("Enemy")) Trig = true;
}

}  // namespace mechshift
