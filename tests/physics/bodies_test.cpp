#include <cmath>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace {

using engine::Physics;
using physics_test::ContactLog;
using physics_test::PhysicsTest;

TEST_F(PhysicsTest, BodyDroppedFromTenUnitsLandsAfterAboutOnePointFourThreeSeconds) {
  floor(0.0f);
  engine::Rigidbody& body = ball("Ball", {0.0f, 10.5f, 0.0f});
  auto& contacts = body.object().addComponent<ContactLog>();
  steps(100);
  // sqrt(2 h / g) = 1.428 s for h = 10.
  EXPECT_NEAR(contacts.firstCollisionTime, std::sqrt(2.0 * 10.0 / 9.81), 0.04);
  EXPECT_EQ(contacts.collisionEnter, 1);
  EXPECT_GT(contacts.collisionStay, 0);
  // It rests on the floor, and the floor is what it touched, pushing up.
  EXPECT_NEAR(body.transform().position().y, 0.5f, 0.03f);
  ASSERT_NE(contacts.lastCollision.collider, nullptr);
  EXPECT_EQ(contacts.lastCollision.object().name(), "Floor");
  ASSERT_FALSE(contacts.lastCollision.contacts.empty());
  EXPECT_GT(contacts.lastCollision.contacts.front().normal.y, 0.99f);
  EXPECT_EQ(contacts.lastCollision.rigidbody, nullptr);
}

TEST_F(PhysicsTest, FloorHearsTheLandingWithTheBodyAndImpactVelocity) {
  engine::BoxCollider& ground = floor(0.0f);
  auto& floorLog = ground.object().addComponent<ContactLog>();
  engine::Rigidbody& body = ball("Ball", {0.0f, 5.5f, 0.0f});
  steps(80);
  ASSERT_EQ(floorLog.collisionEnter, 1);
  EXPECT_EQ(floorLog.lastCollision.rigidbody, &body);
  ASSERT_FALSE(floorLog.lastCollision.contacts.empty());
  // Seen from the floor the normal points down into it, away from the ball.
  EXPECT_LT(floorLog.lastCollision.contacts.front().normal.y, -0.99f);
}

TEST_F(PhysicsTest, VelocityChangeForJumpHeightLiftsBodyAboutThatHigh) {
  floor(0.0f);
  engine::Rigidbody& body = ball("Jumper", {0.0f, 0.5f, 0.0f});
  steps(30);
  float rest = body.transform().position().y;
  body.addForce({0.0f, std::sqrt(2.0f * 9.81f * 1.5f), 0.0f}, engine::ForceMode::VelocityChange);
  EXPECT_NEAR(body.velocity().y, 5.42f, 0.01f);
  float highest = rest;
  for (int i = 0; i < 80; ++i) {
    steps(1);
    highest = std::max(highest, body.transform().position().y);
  }
  EXPECT_NEAR(highest - rest, 1.5f, 0.1f);
  EXPECT_NEAR(body.transform().position().y, rest, 0.03f);  // back on the floor
}

TEST_F(PhysicsTest, ExplosionPushesAwayFromCentreWeakeningWithDistance) {
  Physics::setGravity({0.0f, 0.0f, 0.0f});
  std::vector<engine::Rigidbody*> bodies;
  for (float x : {2.0f, 4.0f, 8.0f, 12.0f}) bodies.push_back(&ball("At" + std::to_string(int(x)), {x, 0.0f, 0.0f}));
  steps(1);
  for (auto* b : bodies) b->addExplosionForce(100.0f, {0.0f, 0.0f, 0.0f}, 10.0f, 0.0f, engine::ForceMode::Impulse);
  // Linear falloff: 100 * (1 - d / 10) per unit mass, straight away from the centre.
  EXPECT_NEAR(bodies[0]->velocity().x, 80.0f, 1e-3f);
  EXPECT_NEAR(bodies[1]->velocity().x, 60.0f, 1e-3f);
  EXPECT_NEAR(bodies[2]->velocity().x, 20.0f, 1e-3f);
  EXPECT_EQ(bodies[3]->velocity(), glm::vec3(0.0f));  // beyond the radius
  EXPECT_NEAR(bodies[0]->velocity().y, 0.0f, 1e-5f);

  // The upwards modifier lowers the centre the push seems to come from, so things fly up as well.
  engine::Rigidbody& lifted = ball("Lifted", {0.0f, 0.0f, 3.0f});
  steps(1);
  lifted.addExplosionForce(100.0f, {0.0f, 0.0f, 0.0f}, 10.0f, 3.0f, engine::ForceMode::Impulse);
  EXPECT_GT(lifted.velocity().z, 0.0f);
  EXPECT_NEAR(lifted.velocity().y, lifted.velocity().z, 1e-3f);  // 45 degrees up

  // The default mode is a force spread over the next step: 1000 N on 2 kg for 0.02 s gives 10 * 0.7 m/s.
  engine::Rigidbody& heavy = ball("Heavy", {0.0f, 0.0f, -3.0f});
  heavy.setMass(2.0f);
  steps(1);
  heavy.addExplosionForce(1000.0f, {0.0f, 0.0f, 0.0f}, 10.0f);
  steps(1);
  EXPECT_NEAR(heavy.velocity().z, -7.0f, 1e-3f);
}

TEST_F(PhysicsTest, ForceModesScaleWithMassAsDocumented) {
  Physics::setGravity({0.0f, 0.0f, 0.0f});
  struct Case {
    engine::ForceMode mode;
    float expected;  // velocity after one step from 10 units of "force" on a 2 kg body
  } cases[] = {{engine::ForceMode::Force, 10.0f / 2.0f * 0.02f},
               {engine::ForceMode::Acceleration, 10.0f * 0.02f},
               {engine::ForceMode::Impulse, 10.0f / 2.0f},
               {engine::ForceMode::VelocityChange, 10.0f}};
  int i = 0;
  for (const Case& c : cases) {
    engine::Rigidbody& body = ball("Body" + std::to_string(i), {float(i) * 3.0f, 0.0f, 0.0f});
    ++i;
    body.setMass(2.0f);
    steps(1);
    body.addForce({0.0f, 0.0f, 10.0f}, c.mode);
    steps(1);
    EXPECT_NEAR(body.velocity().z, c.expected, 1e-4f) << int(c.mode);
  }
}

TEST_F(PhysicsTest, BodySettingsShapeTheMotion) {
  Physics::setGravity({0.0f, -9.81f, 0.0f});
  engine::Rigidbody& floating = ball("Floating", {0.0f, 5.0f, 0.0f});
  floating.setUseGravity(false);
  engine::Rigidbody& dragged = ball("Dragged", {5.0f, 5.0f, -10.0f});
  dragged.setUseGravity(false);
  dragged.setDrag(2.0f);
  dragged.setVelocity({10.0f, 0.0f, 0.0f});
  engine::Rigidbody& frozen = ball("Frozen", {0.0f, 5.0f, 10.0f});
  frozen.setUseGravity(false);
  frozen.setFreezeRotation(true);
  frozen.addTorque({0.0f, 50.0f, 0.0f}, engine::ForceMode::VelocityChange);
  frozen.setAngularVelocity({0.0f, 5.0f, 0.0f});
  steps(50);
  EXPECT_EQ(floating.transform().position(), glm::vec3(0.0f, 5.0f, 0.0f));
  // 50 steps of 1 / (1 + 2 * 0.02).
  EXPECT_NEAR(dragged.velocity().x, 10.0f * std::pow(1.0f / 1.04f, 50.0f), 0.01f);
  EXPECT_EQ(frozen.transform().rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // Gravity can come back.
  floating.setUseGravity(true);
  steps(10);
  EXPECT_LT(floating.transform().position().y, 4.9f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
  floor(0.0f);
  engine::Object& pusher = box("Pusher", {-3.0f, 0.5f, 0.0f});
  auto& kinematic = pusher.addComponent<engine::Rigidbody>();
  kinematic.setIsKinematic(true);
  engine::Rigidbody& crate = pusher.scene().createObject("Crate").addComponent<engine::Rigidbody>();
  crate.transform().setPosition({0.0f, 0.5f, 0.0f});
  crate.object().addComponent<engine::BoxCollider>();
  steps(10);
  for (int i = 0; i < 60; ++i) {
    pusher.transform().setPosition(pusher.transform().position() + glm::vec3(0.05f, 0.0f, 0.0f));
    steps(1);
  }
  // The pusher went where it was put; the crate was shoved ahead of it.
  EXPECT_NEAR(pusher.transform().position().x, 0.0f, 1e-4f);
  EXPECT_GT(crate.transform().position().x, 0.9f);
  EXPECT_NEAR(pusher.transform().position().y, 0.5f, 1e-5f);

  // movePosition moves a kinematic body at the next step.
  kinematic.movePosition({-5.0f, 0.5f, 0.0f});
  EXPECT_NEAR(pusher.transform().position().x, 0.0f, 1e-4f);
  steps(1);
  EXPECT_NEAR(pusher.transform().position().x, -5.0f, 1e-4f);
}

TEST_F(PhysicsTest, KinematicBodyMadeDynamicTakesAForceAtOnce) {
  Physics::setGravity({0.0f, 0.0f, 0.0f});
  engine::Rigidbody& wreck = ball("Wreck", {0.0f, 0.0f, 0.0f});
  wreck.setIsKinematic(true);
  steps(2);
  wreck.addForce({0.0f, 0.0f, 5.0f}, engine::ForceMode::VelocityChange);  // ignored while kinematic
  steps(1);
  EXPECT_EQ(wreck.transform().position(), glm::vec3(0.0f));
  wreck.setIsKinematic(false);
  wreck.addExplosionForce(10.0f, {0.0f, 0.0f, -1.0f}, 0.0f, 0.0f, engine::ForceMode::Impulse);
  steps(1);
  EXPECT_NEAR(wreck.velocity().z, 10.0f, 1e-4f);
  EXPECT_NEAR(wreck.transform().position().z, 0.2f, 1e-4f);
}

TEST_F(PhysicsTest, MovingADynamicBodyTeleportsItAndKeepsItsVelocity) {
  Physics::setGravity({0.0f, 0.0f, 0.0f});
  engine::Rigidbody& body = ball("Body", {0.0f, 0.0f, 0.0f});
  body.setVelocity({1.0f, 0.0f, 0.0f});
  steps(10);
  EXPECT_NEAR(body.transform().position().x, 0.2f, 1e-5f);
  body.transform().setPosition({50.0f, 0.0f, 0.0f});
  steps(1);
  EXPECT_NEAR(body.transform().position().x, 50.02f, 1e-4f);
  EXPECT_NEAR(body.velocity().x, 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, CollidersOnChildrenMoveWithTheirBody) {
  floor(0.0f);
  engine::Object& cart = make("Cart");
  cart.transform().setPosition({0.0f, 3.0f, 0.0f});
  auto& body = cart.addComponent<engine::Rigidbody>();
  body.setFreezeRotation(true);
  engine::Object& wheel = make("Wheel", &cart);
  wheel.transform().setLocalPosition({0.0f, -1.0f, 0.0f});
  wheel.addComponent<engine::SphereCollider>().setRadius(0.5f);
  auto& capsule = cart.addComponent<engine::CapsuleCollider>();
  capsule.setCenter({0.0f, 1.0f, 0.0f});
  EXPECT_EQ(capsule.attachedRigidbody(), &body);
  EXPECT_EQ(wheel.getComponent<engine::SphereCollider>()->attachedRigidbody(), &body);
  steps(120);
  // The wheel, 1 below the origin with radius 0.5, is what rests on the floor.
  EXPECT_NEAR(cart.transform().position().y, 1.5f, 0.03f);
  engine::RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit));
  EXPECT_EQ(hit.collider, &capsule);
  EXPECT_EQ(hit.rigidbody, &body);
  EXPECT_NEAR(hit.point.y, 1.5f + 1.0f + 1.0f, 0.03f);  // capsule top: centre 1 above, half height 1
}

TEST_F(PhysicsTest, RestingBodiesFallAsleepAndWakeWhenPushed) {
  floor(0.0f);
  engine::Rigidbody& body = ball("Sleeper", {0.0f, 0.5f, 0.0f});
  auto& log = body.object().addComponent<ContactLog>();
  steps(200);
  EXPECT_TRUE(body.isSleeping());
  // Asleep it goes on touching the floor without hearing about it every step.
  const int stays = log.collisionStay;
  steps(20);
  EXPECT_EQ(log.collisionStay, stays);
  EXPECT_EQ(log.collisionExit, 0);
  body.addForce({0.0f, 0.0f, 3.0f}, engine::ForceMode::VelocityChange);
  EXPECT_FALSE(body.isSleeping());
  steps(5);
  EXPECT_GT(body.transform().position().z, 0.1f);
  // Awake again, it rolls on the same contact.
  EXPECT_EQ(log.collisionEnter, 1);
  EXPECT_EQ(log.collisionStay, stays + 5);
  EXPECT_EQ(log.collisionExit, 0);
}

TEST_F(PhysicsTest, DisabledBodyLeavesTheWorldAndComesBackMovingAsItLeft) {
  Physics::setGravity({0.0f, 0.0f, 0.0f});
  engine::Rigidbody& body = ball("Body", {0.0f, 0.0f, 0.0f});
  body.setVelocity({0.0f, 0.0f, 2.0f});
  steps(5);
  body.object().setActive(false);
  steps(5);
  EXPECT_NEAR(body.transform().position().z, 0.2f, 1e-5f);
  body.object().setActive(true);
  EXPECT_NEAR(body.velocity().z, 2.0f, 1e-5f);
  steps(5);
  EXPECT_NEAR(body.transform().position().z, 0.4f, 1e-5f);
  EXPECT_EQ(engine::PhysicsWorld::current().bodyCount(), 1u);
}

}  // namespace

namespace {

// A shell fired the way projectile templates are: pushed once along its own forward axis when it starts.
class Shell : public engine::Component {
 public:
  void start() override { object().getComponent<engine::Rigidbody>()->addRelativeForce({0.0f, 0.0f, 500.0f}); }
};

TEST_F(PhysicsTest, TemplateCopiesGetTheirOwnBodiesAndColliders) {
  Physics::setGravity({0.0f, 0.0f, 0.0f});
  engine::Object& stored = engine.templates().add("Shell", [](engine::Object& root) {
    auto& sphere = root.addComponent<engine::SphereCollider>();
    sphere.setRadius(0.2f);
    sphere.material().bounciness = 0.5f;
    root.addComponent<engine::Rigidbody>().setMass(2.0f);
    root.addComponent<Shell>();
  });
  EXPECT_EQ(engine::PhysicsWorld::current().colliderCount(), 0u);  // templates never take part
  glm::quat right = engine::Transform::fromEuler({0.0f, 90.0f, 0.0f});
  engine::Object& a = engine::Templates::instantiate(stored, {0.0f, 0.0f, 0.0f}, right);
  engine::Object& b = engine::Templates::instantiate(stored, {0.0f, 5.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  steps(11);  // starts before the first step; 500 / 2 * 0.02 = 5 m/s, 0.1 per step
  EXPECT_NEAR(a.transform().position().x, 1.1f, 1e-3f);  // yaw 90 faces +x
  EXPECT_NEAR(b.transform().position().z, 1.1f, 1e-3f);
  auto* sa = a.getComponent<engine::SphereCollider>();
  auto* sb = b.getComponent<engine::SphereCollider>();
  EXPECT_NE(sa->id(), sb->id());
  EXPECT_FLOAT_EQ(sa->material().bounciness, 0.5f);
  EXPECT_FLOAT_EQ(sa->radius(), 0.2f);
  EXPECT_FLOAT_EQ(a.getComponent<engine::Rigidbody>()->mass(), 2.0f);
  EXPECT_EQ(engine::PhysicsWorld::current().bodyCount(), 2u);
}

TEST_F(PhysicsTest, SphereCastFromInsideOwnCapsuleFindsTheGroundBelow) {
  // How a humanoid tells whether it stands on the ground: a sphere of its radius cast down from inside
  // its own capsule must not stop at the capsule.
  floor(0.0f);
  engine::Object& form = make("Form");
  form.transform().setPosition({0.0f, 0.05f, 0.0f});
  auto& capsule = form.addComponent<engine::CapsuleCollider>();
  capsule.setCenter({0.0f, 1.0f, 0.0f});
  auto& body = form.addComponent<engine::Rigidbody>();
  body.setFreezeRotation(true);
  body.setUseGravity(false);
  float r = capsule.bounds().extents.x;
  engine::RaycastHit hit;
  ASSERT_TRUE(Physics::sphereCast(form.transform().position() + glm::vec3(0.0f, 2.0f * r, 0.0f), r, {0.0f, -1.0f, 0.0f},
                                  hit, r + 0.2f));
  EXPECT_EQ(hit.object().name(), "Floor");
  form.transform().setPosition({0.0f, 0.5f, 0.0f});
  Physics::syncTransforms();
  EXPECT_FALSE(Physics::sphereCast(form.transform().position() + glm::vec3(0.0f, 2.0f * r, 0.0f), r,
                                   {0.0f, -1.0f, 0.0f}, hit, r + 0.2f));
}

}  // namespace

namespace {

TEST_F(PhysicsTest, MaterialsDecideSlidingAndBouncing) {
  floor(0.0f);
  struct Case {
    float friction;
    float bounciness;
  };
  std::vector<engine::Object*> crates;
  const Case cases[] = {{0.0f, 0.0f}, {0.6f, 0.0f}};
  for (const Case& c : cases) {
    engine::Object& crate = box("Crate", {float(crates.size()) * 4.0f, 0.5f, 0.0f});
    auto& surface = crate.getComponent<engine::BoxCollider>()->material();
    surface.dynamicFriction = surface.staticFriction = c.friction;
    crate.addComponent<engine::Rigidbody>();
    crates.push_back(&crate);
  }
  // The floor keeps its default 0.6; a frictionless crate still slides on the mean of 0 and 0.6.
  steps(10);
  for (auto* crate : crates) crate->getComponent<engine::Rigidbody>()->setVelocity({0.0f, 0.0f, 4.0f});
  steps(100);
  float slippery = crates[0]->transform().position().z;
  float rough = crates[1]->transform().position().z;
  // Coulomb friction stops the rough crate after v^2 / (2 mu g) = 16 / (2 * 0.6 * 9.81) = 1.36.
  EXPECT_NEAR(rough, 16.0f / (2.0f * 0.6f * 9.81f), 0.15f);
  EXPECT_NEAR(slippery, 16.0f / (2.0f * 0.3f * 9.81f), 0.3f);
  // Friction can change while resting on the floor: a crate made frictionless keeps its push.
  auto& surface = crates[1]->getComponent<engine::BoxCollider>()->material();
  surface.dynamicFriction = surface.staticFriction = 0.0f;
  engine::BoxCollider& ground = *scene().find("Floor")->getComponent<engine::BoxCollider>();
  ground.material().dynamicFriction = ground.material().staticFriction = 0.0f;
  crates[1]->getComponent<engine::Rigidbody>()->setVelocity({0.0f, 0.0f, 1.0f});
  steps(50);
  EXPECT_NEAR(crates[1]->getComponent<engine::Rigidbody>()->velocity().z, 1.0f, 0.02f);

  // A bouncy ball comes back up from the floor.
  engine::Rigidbody& ball = this->ball("Ball", {10.0f, 3.0f, 0.0f});
  ball.object().getComponent<engine::SphereCollider>()->material().bounciness = 1.0f;
  ground.material().bounciness = 0.6f;
  float lowest = 10.0f, after = 0.0f;
  for (int i = 0; i < 60; ++i) {
    steps(1);
    float y = ball.transform().position().y;
    if (y < lowest) lowest = y, after = 0.0f;
    after = std::max(after, y);
  }
  EXPECT_GT(after, 1.5f);  // bounce of (1 + 0.6) / 2 from a 2.5 drop rises about 1.6 above the floor
}

}  // namespace
