/*
 * Checks how far an Animator state with root motion carries an object that has a dynamic
 * Rigidbody, a kinematic one or a CharacterController. runner() builds the same one-state
 * controller for each of them, and the tests let whole seconds pass and compare positions with
 * speed times time. Tolerances are counted in frames of travel plus a small margin, because the
 * motion can lag by a frame or two.
 */
#include "engine/anim/Animator.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Animator;
using engine::AnimatorController;

constexpr float kFrame = 1.0f / 60.0f;

class RootMotionBodyTest : public mechshift::testing::EngineTest {
 protected:
  // A runner whose "Run" state moves it forward at 2 units per second times "Speed".
  std::shared_ptr<AnimatorController> runner() {
    auto c = std::make_shared<AnimatorController>("Runner");
    c->addFloat("Speed", 1.0f);
    c->addState("Run", {"run", 1.0f, true}).moveWith({0.0f, 0.0f, 2.0f}, "Speed");
    return c;
  }
};

TEST_F(RootMotionBodyTest, MovesADynamicBodyByVelocityTimesTimeAndLeavesItsFallToGravity) {
  engine::Object& robot = make("Robot");
  robot.addComponent<engine::SphereCollider>();
  auto& body = robot.addComponent<engine::Rigidbody>();
  robot.addComponent<Animator>(runner());

  seconds(2.0);
  glm::vec3 p = robot.transform().position();
  // The velocity set after a frame's physics steps carries the body from the next frame on.
  EXPECT_NEAR(p.z, 4.0f, 2.0f * 2 * kFrame + 0.02f);
  EXPECT_NEAR(p.x, 0.0f, 1e-3f);
  // Root motion sets z but must leave y to gravity; writing the state's own y of 0 each frame
  // would stop the fall.
  EXPECT_NEAR(body.velocity().z, 2.0f, 1e-3f);
  EXPECT_LT(body.velocity().y, -15.0f);  // falling freely all the while: about 9.81 x 2
  EXPECT_LT(p.y, -15.0f);
}

TEST_F(RootMotionBodyTest, MovesAKinematicBodyAndACharacterController) {
  engine::Object& lift = make("Lift");
  lift.addComponent<engine::SphereCollider>();
  lift.addComponent<engine::Rigidbody>().setIsKinematic(true);
  lift.addComponent<Animator>(runner());

  engine::Object& creature = make("Creature");
  creature.transform().setPosition({10.0f, 0.0f, 0.0f});
  creature.addComponent<engine::CharacterController>();
  // Halving Speed scales the state's 2 units per second to 1, so one second carries this creature
  // 1 unit.
  creature.addComponent<Animator>(runner()).setFloat("Speed", 0.5f);

  seconds(1.0);
  EXPECT_NEAR(lift.transform().position().z, 2.0f, 2.0f * 2 * kFrame + 0.02f);
  // Gravity does not pull a kinematic body, so y stays where it began.
  EXPECT_NEAR(lift.transform().position().y, 0.0f, 1e-4f);
  EXPECT_NEAR(creature.transform().position().z, 1.0f, 1.0f * kFrame + 0.02f);
  EXPECT_NEAR(creature.transform().position().x, 10.0f, 1e-3f);
}

}  // namespace
