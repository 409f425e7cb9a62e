/*
 * Gives physics tests a recorder for contact callbacks and a fixture that builds simple bodies and
 * steps the world. A test makes its objects, adds a ContactLog to the one it watches, lets steps
 * run, and then reads the log's counters. The helpers return references to the collider, object or
 * body they made, so a test can tune them before the first step.
 */
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/EngineFixture.h"

namespace physics_test {

// Counts every physics callback its object receives and keeps the last collision.
class ContactLog : public engine::Component {
 public:
  int triggerEnter = 0, triggerStay = 0, triggerExit = 0;
  int collisionEnter = 0, collisionStay = 0, collisionExit = 0;
  // Stays at -1 until a collision begins, so a time of 0 can be told from none.
  double firstCollisionTime = -1.0;
  engine::Collision lastCollision;
  std::vector<engine::Collider*> triggerOthers;

  void onTriggerEnter(engine::Collider& other) override {
    ++triggerEnter;
    triggerOthers.push_back(&other);
  }
  void onTriggerStay(engine::Collider&) override { ++triggerStay; }
  void onTriggerExit(engine::Collider&) override { ++triggerExit; }
  void onCollisionEnter(const engine::Collision& c) override {
    // The old count is tested, so only the first landing sets the time; later bounces leave it
    // alone.
    if (collisionEnter++ == 0) firstCollisionTime = engine::Time::fixedTime();
    lastCollision = c;
  }
  void onCollisionStay(const engine::Collision& c) override {
    ++collisionStay;
    lastCollision = c;
  }
  void onCollisionExit(const engine::Collision&) override { ++collisionExit; }
};

class PhysicsTest : public mechshift::testing::EngineTest {
 protected:
  // A static box whose top face is at `top`.
  engine::BoxCollider& floor(float top = 0.0f, glm::vec3 size = {40.0f, 1.0f, 40.0f}) {
    engine::Object& o = make("Floor");
    // The centre lies half a height below the top: top 0 and height 1 put it at -0.5.
    o.transform().setPosition({0.0f, top - size.y * 0.5f, 0.0f});
    auto& box = o.addComponent<engine::BoxCollider>();
    box.setSize(size);
    return box;
  }
  engine::Object& box(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1.0f)) {
    engine::Object& o = make(name);
    o.transform().setPosition(position);
    o.addComponent<engine::BoxCollider>().setSize(size);
    return o;
  }
  engine::Rigidbody& ball(const std::string& name, glm::vec3 position, float radius = 0.5f) {
    engine::Object& o = make(name);
    o.transform().setPosition(position);
    o.addComponent<engine::SphereCollider>().setRadius(radius);
    return o.addComponent<engine::Rigidbody>();
  }
  // Runs physics steps (0.02 s frames, one step each).
  void steps(int n) { engine.runFrames(n, engine::Time::kFixedDeltaTime); }
};

}  // namespace physics_test
