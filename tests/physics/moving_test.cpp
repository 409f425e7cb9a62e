// The step leaves alone what it finds nothing to do for: kinematic bodies on the way back, colliders
// without objects of their own, boxes still inside the ones the broadphase holds, bodies without parts on
// other objects. Each test here moves something through a way of changing one of those, and checks that
// Bullet still sees it.
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace {

using engine::Physics;
using physics_test::ContactLog;
using physics_test::PhysicsTest;

constexpr glm::vec3 kDown{0.0f, -1.0f, 0.0f};

TEST_F(PhysicsTest, BodiesThatChangeKindOrPlaceInTheListAreStillMovedByTheStep) {
  // Falling balls side by side. The first is kinematic and leaves the world, so the last body takes its
  // place in the world's list; the second turns kinematic and back; the third turns kinematic for good.
  engine::Rigidbody& leaving = ball("Leaving", {0.0f, 10.0f, 0.0f});
  leaving.setIsKinematic(true);
  engine::Rigidbody& turning = ball("Turning", {2.0f, 10.0f, 0.0f});
  engine::Rigidbody& stopping = ball("Stopping", {4.0f, 10.0f, 0.0f});
  engine::Rigidbody& last = ball("Last", {6.0f, 10.0f, 0.0f});
  steps(1);
  leaving.setEnabled(false);
  turning.setIsKinematic(true);
  stopping.setIsKinematic(true);
  steps(1);
  const float held = stopping.transform().position().y;
  turning.setIsKinematic(false);
  steps(40);
  // 0.84 s of falling: about 3.5 units (less for the one that spent a step kinematic).
  EXPECT_LT(last.transform().position().y, 7.0f);
  EXPECT_LT(turning.transform().position().y, 8.0f);
  EXPECT_EQ(stopping.transform().position().y, held);
  EXPECT_EQ(leaving.transform().position().y, 10.0f);

  // And once back in the world, the kinematic one is again where its transform puts it.
  leaving.setEnabled(true);
  leaving.transform().setPosition({0.0f, 3.0f, 0.0f});
  steps(2);
  EXPECT_EQ(leaving.transform().position().y, 3.0f);
  EXPECT_TRUE(Physics::raycast({0.0f, 5.0f, 0.0f}, kDown, 1.9f));
}

TEST_F(PhysicsTest, KinematicSensorCreepingInTinyStepsEntersAndLeavesOnTheStepsItOverlaps) {
  // A weightless sensor moved 0.01 a step stays inside the box it was filed under for several steps at
  // a time; it must still meet the post when it reaches it and part from it when it is past. Sphere of
  // radius 0.5 and post of edge 1 at x = 0: they overlap while |x| < 1.
  Physics::setGravity({0.0f, 0.0f, 0.0f});
  engine::Object& post = box("Post", {0.0f, 0.0f, 0.0f});
  auto& postLog = post.addComponent<ContactLog>();
  engine::Object& sensor = make("Sensor");
  sensor.transform().setPosition({-1.505f, 0.0f, 0.0f});
  sensor.addComponent<engine::SphereCollider>().setIsTrigger(true);
  sensor.addComponent<engine::Rigidbody>().setIsKinematic(true);
  auto& sensorLog = sensor.addComponent<ContactLog>();
  int entered = -1;
  int left = -1;
  for (int step = 1; step <= 320; ++step) {
    sensor.transform().setPosition(sensor.transform().position() + glm::vec3(0.01f, 0.0f, 0.0f));
    steps(1);
    if (entered < 0 && sensorLog.triggerEnter == 1) entered = step;
    if (left < 0 && sensorLog.triggerExit == 1) left = step;
  }
  // In at x = -0.995 (step 51), out at x = 1.005 (step 251).
  EXPECT_EQ(entered, 51);
  EXPECT_EQ(left, 251);
  for (ContactLog* log : {&sensorLog, &postLog}) {
    EXPECT_EQ(log->triggerEnter, 1);
    EXPECT_EQ(log->triggerStay, 199);
    EXPECT_EQ(log->triggerExit, 1);
  }
}

TEST_F(PhysicsTest, KinematicPusherWakesACrateAsleepAmongOnlyStillThings) {
  // The crate sleeps, so only the pusher moving into it can find their pair; the pusher's own layer holds
  // a crowd of other kinematic blocks and nothing that simulates.
  constexpr int kBlockLayer = 9;
  floor(0.0f);
  engine::Rigidbody& crate = ball("Crate", {0.0f, 0.5f, 0.0f});
  steps(200);
  ASSERT_TRUE(crate.isSleeping());
  auto kinematicBlock = [&](const char* name, glm::vec3 at) {
    engine::Object& block = box(name, at);
    block.setLayer(kBlockLayer);
    block.addComponent<engine::Rigidbody>().setIsKinematic(true);
    return &block;
  };
  for (int i = 0; i < 20; ++i) kinematicBlock("Block", {-10.0f + float(i), 0.5f, 10.0f});
  engine::Object* pusher = kinematicBlock("Pusher", {-3.0f, 0.5f, 0.0f});
  steps(2);
  for (int i = 0; i < 60; ++i) {
    pusher->transform().setPosition(pusher->transform().position() + glm::vec3(0.05f, 0.0f, 0.0f));
    steps(1);
  }
  EXPECT_GT(crate.transform().position().x, 0.4f);
}

TEST_F(PhysicsTest, SensorsCarriedByABodyFollowItHoweverTheyCameToIt) {
  // A sensor on a kinematic carrier is set off by a zone the carrier is moved into.
  Physics::setGravity({0.0f, 0.0f, 0.0f});
  struct Case {
    const char* what;
    void (*prepare)(engine::Rigidbody& carrier, engine::Object& sensor);
  };
  const Case cases[] = {
      {"made under the carrier", [](engine::Rigidbody&, engine::Object&) {}},
      {"after the carrier's body left and came back",
       [](engine::Rigidbody& carrier, engine::Object&) {
         carrier.setEnabled(false);
         carrier.setEnabled(true);
       }},
      {"after the sensor was turned off and on",
       [](engine::Rigidbody&, engine::Object& sensor) {
         sensor.setActive(false);
         sensor.setActive(true);
       }},
  };
  float z = 0.0f;
  for (const Case& c : cases) {
    z += 10.0f;
    engine::Object& zone = box("Zone", {0.0f, 0.0f, z}, glm::vec3(2.0f));
    zone.getComponent<engine::BoxCollider>()->setIsTrigger(true);
    engine::Object& carrier = make("Carrier");
    carrier.transform().setPosition({20.0f, 0.0f, z});
    auto& body = carrier.addComponent<engine::Rigidbody>();
    body.setIsKinematic(true);
    engine::Object& sensor = make("Sensor", &carrier);
    sensor.transform().setLocalPosition({0.0f, 1.0f, 0.0f});
    sensor.addComponent<engine::SphereCollider>().setIsTrigger(true);
    auto& log = sensor.addComponent<ContactLog>();
    steps(2);
    c.prepare(body, sensor);
    steps(2);
    // Static zones and static sensors never meet: only a sensor that follows its carrier is set off.
    carrier.transform().setPosition({0.0f, 0.0f, z});
    steps(2);
    EXPECT_EQ(log.triggerEnter, 1) << c.what;
    carrier.transform().setPosition({20.0f, 0.0f, z});
    steps(2);
    EXPECT_EQ(log.triggerExit, 1) << c.what;
  }
}

TEST_F(PhysicsTest, SensorGivenANewCentreSitsThereFromThen) {
  // A carrier 20 to the side of a zone holds a sensor whose centre puts it over the zone; centred again
  // on the carrier, the sensor leaves the zone, and stays out as the carrier moves on.
  Physics::setGravity({0.0f, 0.0f, 0.0f});
  engine::Object& zone = box("Zone", {0.0f, 0.0f, 0.0f}, glm::vec3(2.0f));
  zone.getComponent<engine::BoxCollider>()->setIsTrigger(true);
  engine::Object& carrier = make("Carrier");
  carrier.transform().setPosition({20.0f, 0.0f, 0.0f});
  carrier.addComponent<engine::Rigidbody>().setIsKinematic(true);
  auto& sensor = carrier.addComponent<engine::SphereCollider>();
  sensor.setIsTrigger(true);
  sensor.setCenter({-20.0f, 0.0f, 0.0f});
  auto& log = carrier.addComponent<ContactLog>();
  steps(2);
  ASSERT_EQ(log.triggerEnter, 1);
  sensor.setCenter({0.0f, 0.0f, 0.0f});
  steps(2);
  EXPECT_EQ(log.triggerExit, 1);
  carrier.transform().setPosition({20.0f, 0.0f, 5.0f});
  steps(2);
  EXPECT_EQ(log.triggerEnter, 1);
  EXPECT_TRUE(Physics::raycast({20.0f, 5.0f, 5.0f}, kDown, 10.0f, Physics::kAllLayers, engine::QueryTriggers::Collide));
}

TEST_F(PhysicsTest, PartOnAChildObjectAddedToABodyLaterMovesWithTheChild) {
  // A cart with a hull on its own object takes a panel on a child object afterwards; moving the panel
  // moves it in the cart's shape.
  engine::Object& cart = box("Cart", {0.0f, 0.0f, 0.0f});
  cart.addComponent<engine::Rigidbody>().setIsKinematic(true);
  steps(2);
  engine::Object& panel = box("Panel", {0.0f, 0.0f, 0.0f});
  panel.setParent(&cart);
  panel.transform().setLocalPosition({5.0f, 0.0f, 0.0f});
  steps(2);
  ASSERT_TRUE(Physics::raycast({5.0f, 5.0f, 0.0f}, kDown, 10.0f));
  panel.transform().setLocalPosition({-5.0f, 0.0f, 0.0f});
  steps(2);
  EXPECT_FALSE(Physics::raycast({5.0f, 5.0f, 0.0f}, kDown, 10.0f));
  EXPECT_TRUE(Physics::raycast({-5.0f, 5.0f, 0.0f}, kDown, 10.0f));
}

}  // namespace
