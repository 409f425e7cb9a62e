/*
 * Walks a capsule character controller through small scenes built by the physics fixture, then
 * checks where its feet end up, which contacts it reports and what it passes through. Tests place
 * a controller by its feet and mostly move it by a fixed displacement per frame. The controller
 * adds no gravity of its own, so tests that need it held to the ground put a downward part into
 * the step. Expected positions follow from step times frames, limited by obstacle faces less the
 * capsule radius.
 */
#include <cmath>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace {

using engine::CharacterController;
using engine::Physics;
using physics_test::ContactLog;
using physics_test::PhysicsTest;

class CharacterTest : public PhysicsTest {
 protected:
  // A standing controller (radius 0.5, height 2) whose feet are at `feet`.
  CharacterController& walker(glm::vec3 feet) {
    engine::Object& o = make("Walker");
    o.transform().setPosition(feet);
    auto& controller = o.addComponent<CharacterController>();
    // Lifting the centre by half the height makes the capsule span 0 to 2 above the object's
    // origin. That is why the transform's position can be read as the feet and compared directly
    // with floor heights.
    controller.setCenter({0.0f, 1.0f, 0.0f});
    return controller;
  }
  // Moves by `step` for `frames` frames, as a per-frame controller would.
  int walk(CharacterController& controller, glm::vec3 step, int frames) {
    int flags = 0;
    for (int i = 0; i < frames; ++i) {
      // Flags are gathered over the whole walk, so a side touched in just one frame still shows in
      // the result.
      flags |= controller.move(step);
      // `this->` is needed because the parameter `frames` hides the fixture's method of that name.
      this->frames(1);
    }
    return flags;
  }
  glm::vec3 feet(const CharacterController& controller) const { return controller.transform().position(); }
};

TEST_F(CharacterTest, MovesFreelyWithoutGravityOfItsOwn) {
  auto& controller = walker({0.0f, 5.0f, 0.0f});
  walk(controller, {0.0f, 0.0f, 0.1f}, 20);
  EXPECT_NEAR(feet(controller).z, 2.0f, 1e-4f);
  EXPECT_NEAR(feet(controller).y, 5.0f, 1e-4f);  // hovering stays hovering
  EXPECT_FALSE(controller.isGrounded());
  // Velocity is displacement over frame time: 0.1 per frame at 60 frames a second gives 6 units a
  // second.
  EXPECT_NEAR(controller.velocity().z, 0.1f * 60.0f, 1e-2f);
}

TEST_F(CharacterTest, SlidesAlongAWallItWalksInto) {
  floor(0.0f);
  box("Wall", {1.5f, 1.0f, 0.0f}, {1.0f, 2.0f, 40.0f});  // face at x = 1
  auto& controller = walker({0.0f, 0.0f, 0.0f});
  int flags = walk(controller, {0.1f, 0.0f, 0.1f}, 60);
  EXPECT_TRUE(flags & engine::CollisionSides);
  // Pressed against the wall it keeps moving along it, losing little of its forward motion.
  EXPECT_NEAR(feet(controller).x, 0.5f, 0.03f);
  // An unhindered walk covers 60 * 0.1 = 6 along z. The lower bound allows a loss of 0.3 to the
  // wall, and the upper one catches sliding that gains distance.
  EXPECT_GT(feet(controller).z, 5.7f);
  EXPECT_LT(feet(controller).z, 6.01f);
  EXPECT_NEAR(feet(controller).y, 0.0f, 0.02f);
  // Straight into the wall it stops.
  float z = feet(controller).z;
  walk(controller, {0.1f, 0.0f, 0.0f}, 10);
  EXPECT_NEAR(feet(controller).z, z, 1e-3f);
  EXPECT_LT(feet(controller).x, 0.53f);
}

TEST_F(CharacterTest, StopsInACornerWithoutPassingThrough) {
  floor(0.0f);
  box("East", {1.5f, 1.0f, 0.0f}, {1.0f, 2.0f, 10.0f});
  box("North", {0.0f, 1.0f, 2.5f}, {10.0f, 2.0f, 1.0f});
  auto& controller = walker({0.0f, 0.0f, 0.0f});
  walk(controller, {0.2f, 0.0f, 0.2f}, 60);
  // East's near face is at x = 1 and North's at z = 2, so a capsule of radius 0.5 should stop near
  // (0.5, 1.5). The lower bounds below prove it got into the corner rather than stopping early.
  EXPECT_LT(feet(controller).x, 0.53f);
  EXPECT_LT(feet(controller).z, 1.53f);
  EXPECT_GT(feet(controller).x, 0.4f);
  EXPECT_GT(feet(controller).z, 1.4f);
}

TEST_F(CharacterTest, FallsOntoTheGroundAndReportsItIsGrounded) {
  floor(0.0f);
  auto& controller = walker({0.0f, 3.0f, 0.0f});
  // 30 * 0.2 = 6 is twice the drop of 3, so the later frames press against the floor.
  walk(controller, {0.0f, -0.2f, 0.0f}, 30);
  EXPECT_TRUE(controller.isGrounded());
  EXPECT_NEAR(feet(controller).y, 0.0f, 0.02f);
  // Standing still on it is still grounded; leaving it is not.
  controller.move(glm::vec3(0.0f));
  EXPECT_TRUE(controller.isGrounded());
  controller.move({0.0f, 1.0f, 0.0f});
  EXPECT_FALSE(controller.isGrounded());
}

TEST_F(CharacterTest, StepsOverLowLedgesButNotHighOnes) {
  floor(0.0f);
  box("Kerb", {0.0f, 0.1f, 2.0f}, {4.0f, 0.2f, 1.0f});    // 0.2 high, under the 0.3 step
  box("Crate", {5.0f, 0.25f, 2.0f}, {4.0f, 0.5f, 1.0f});  // 0.5 high
  auto& low = walker({0.0f, 0.0f, 0.0f});
  // The walk covers 50 * 0.05 = 2.5 in z and the kerb spans z = 1.5 to 2.5, so the feet finish
  // while still on top of it.
  walk(low, {0.0f, -0.05f, 0.05f}, 50);
  EXPECT_GT(feet(low).z, 2.2f);
  EXPECT_NEAR(feet(low).y, 0.2f, 0.03f);

  auto& high = walker({5.0f, 0.0f, 0.0f});
  walk(high, {0.0f, -0.05f, 0.05f}, 50);
  // The crate's front is at z = 1.5, which holds the capsule's centre at about z = 1.
  EXPECT_LT(feet(high).z, 1.02f);
  EXPECT_NEAR(feet(high).y, 0.0f, 0.03f);
}

TEST_F(CharacterTest, ClimbsSlopesWithinItsLimitOnly) {
  floor(0.0f);
  // A 10 long plank rising towards +z from the floor at z = 1.
  auto ramp = [&](const char* name, float x, float degrees) {
    float a = glm::radians(degrees);
    // The centre lies half the length, 5, up the slope from z = 1, lowered by half the thickness.
    // At 25 degrees that is about y = 2.0, z = 5.5.
    engine::Object& o = box(name, {x, 5.0f * std::sin(a) - 0.1f, 1.0f + 5.0f * std::cos(a)}, {3.0f, 0.2f, 10.0f});
    o.transform().setEulerAngles({-degrees, 0.0f, 0.0f});
  };
  ramp("Gentle", 0.0f, 25.0f);
  ramp("Steep", 6.0f, 60.0f);
  auto& climber = walker({0.0f, 0.0f, 0.0f});
  auto& stuck = walker({6.0f, 0.0f, 0.0f});
  walk(climber, {0.0f, -0.1f, 0.05f}, 100);
  walk(stuck, {0.0f, -0.1f, 0.05f}, 100);
  EXPECT_GT(feet(climber).y, 1.0f);
  EXPECT_LT(feet(stuck).y, 0.5f);
}

TEST_F(CharacterTest, SetsOffTriggersAndIsHitByRays) {
  engine::Object& zone = box("Zone", {0.0f, 1.0f, 4.0f}, glm::vec3(2.0f));
  zone.getComponent<engine::BoxCollider>()->setIsTrigger(true);
  auto& zoneLog = zone.addComponent<ContactLog>();
  auto& controller = walker({0.0f, 0.0f, 0.0f});
  walk(controller, {0.0f, 0.0f, 0.1f}, 40);
  EXPECT_NEAR(feet(controller).z, 4.0f, 1e-3f);  // triggers do not block it
  EXPECT_EQ(zoneLog.triggerEnter, 1);
  engine::RaycastHit hit;
  // The zone reaches to z = 5 and would be struck first if triggers counted. Ignoring them lets
  // the ray go on to the capsule's front at 4 + 0.5 = 4.5.
  ASSERT_TRUE(Physics::raycast({0.0f, 1.0f, 10.0f}, {0.0f, 0.0f, -1.0f}, hit, Physics::kInfinity,
                               Physics::kDefaultRaycastLayers, engine::QueryTriggers::Ignore));
  EXPECT_EQ(hit.collider, &controller);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-2f);
}

TEST_F(CharacterTest, IgnoresItsOwnChildCollidersAndIgnoredOnes) {
  floor(0.0f);
  auto& controller = walker({0.0f, 0.0f, 0.0f});
  engine::Object& hitBox = make("HitBox", &controller.object());
  // The child sits just ahead in the walking direction, so a controller that collided with its own
  // children would block itself.
  hitBox.transform().setLocalPosition({0.0f, 1.0f, 0.6f});
  hitBox.addComponent<engine::BoxCollider>();
  engine::Object& gate = box("Gate", {0.0f, 1.0f, 3.0f}, {4.0f, 2.0f, 0.5f});
  Physics::ignoreCollision(controller, *gate.getComponent<engine::BoxCollider>());
  walk(controller, {0.0f, 0.0f, 0.1f}, 50);
  EXPECT_NEAR(feet(controller).z, 5.0f, 1e-3f);
}

TEST_F(CharacterTest, PushesItselfOutOfSomethingItWasPlacedInside) {
  floor(0.0f);
  auto& controller = walker({0.0f, -0.3f, 0.0f});  // sunk 0.3 into the floor
  // A single move has to undo the whole 0.3 overlap, even though the step itself points further
  // down.
  controller.move({0.0f, -0.01f, 0.0f});
  EXPECT_NEAR(feet(controller).y, 0.0f, 0.03f);
  EXPECT_TRUE(controller.isGrounded());
}

TEST_F(CharacterTest, DynamicBodiesBumpIntoIt) {
  auto& controller = walker({0.0f, 0.0f, 0.0f});
  engine::Rigidbody& rock = ball("Rock", {0.0f, 4.0f, 0.0f});
  steps(80);
  // The rock comes to rest on the top of the capsule (2 high) instead of falling through.
  EXPECT_NEAR(rock.transform().position().x, 0.0f, 0.3f);
  EXPECT_GT(rock.transform().position().y, 2.0f);
  (void)controller;
}

}  // namespace
