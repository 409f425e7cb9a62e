#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Object.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/player/BasicBehaviour.h"
#include "game/player/MoveBehaviour.h"
#include "game/player/ThirdPersonOrbitCamBasic.h"
#include "tests/support/EngineFixture.h"

namespace mechshift::testing {

// A floor, a humanoid form (capsule body, animator, behaviour manager and ground movement) and its orbit
// camera. Objects are built switched off and switched on together, the way a scene wakes them.
class HumanoidTest : public EngineTest {
 protected:
  static constexpr float kCapsuleRadius = 0.3f;
  static constexpr float kCapsuleHeight = 1.8f;
  // Root-motion pace of the locomotion state at "Speed" 1, units per second.
  static constexpr float kRunPace = 3.0f;

  // The locomotion controller: every parameter the humanoid behaviours drive, one looping state whose
  // root motion follows "Speed".
  static std::shared_ptr<engine::AnimatorController> humanoidController() {
    auto c = std::make_shared<engine::AnimatorController>("Humanoid");
    c->addFloat("H");
    c->addFloat("V");
    c->addFloat("Speed");
    c->addBool("Jump");
    c->addBool("Grounded", true);
    c->addState("Locomotion", {"locomotion", 1.0f, true}).moveWith({0.0f, 0.0f, kRunPace}, "Speed");
    return c;
  }

  engine::Object& box(const std::string& name, glm::vec3 center, glm::vec3 size) {
    engine::Object& o = make(name);
    o.transform().setPosition(center);
    o.addComponent<engine::BoxCollider>().setSize(size);
    return o;
  }

  // Builds the form at `position` without switching it on; `ready` runs before the wake.
  void build(glm::vec3 position = {0.0f, 0.0f, 0.0f}) {
    box("Floor", {0.0f, -0.5f, 0.0f}, {200.0f, 1.0f, 200.0f});

    form = &make("Robot");
    form->setActive(false);
    form->transform().setPosition(position);
    capsule = &form->addComponent<engine::CapsuleCollider>();
    capsule->setRadius(kCapsuleRadius);
    capsule->setHeight(kCapsuleHeight);
    capsule->setCenter({0.0f, kCapsuleHeight * 0.5f, 0.0f});
    body = &form->addComponent<engine::Rigidbody>();
    body->setFreezeRotation(true);
    animator = &form->addComponent<engine::Animator>(humanoidController());
    manager = &form->addComponent<BasicBehaviour>();
    move = &form->addComponent<MoveBehaviour>();

    cameraObject = &make("RobotCam");
    cameraObject->setActive(false);
    camera = &cameraObject->addComponent<engine::Camera>();
    orbit = &cameraObject->addComponent<ThirdPersonOrbitCamBasic>();
    orbit->player = form;
    manager->playerCamera = cameraObject;
  }

  void wake() {
    form->setActive(true);
    cameraObject->setActive(true);
  }

  void setUp(glm::vec3 position = {0.0f, 0.0f, 0.0f}) {
    build(position);
    wake();
    frames(5);  // settle on the floor
  }

  engine::InputSystem& input() { return engine::InputSystem::get(); }
  // Axes follow their raw value at once, so a test reads exact inputs.
  void axis(const char* name, float value) {
    input().setAxisSmoothing(name, 0.0f);
    input().setAxis(name, value);
  }

  engine::Object* form = nullptr;
  engine::CapsuleCollider* capsule = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::Animator* animator = nullptr;
  BasicBehaviour* manager = nullptr;
  MoveBehaviour* move = nullptr;
  engine::Object* cameraObject = nullptr;
  engine::Camera* camera = nullptr;
  ThirdPersonOrbitCamBasic* orbit = nullptr;
};

}  // namespace mechshift::testing
