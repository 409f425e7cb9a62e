/*
 * Runs the physics world for counted steps and compares the enter, stay and exit calls that
 * colliders on both sides of a pair have logged. An overlap logs an enter on the first step that
 * finds it, a stay on each later step and one exit when it ends, so the expected numbers follow
 * from how many steps ran. The trigger tests run without gravity, so bodies move only when told
 * to; the tests on solids let balls fall onto a floor and read contacts or heights. The last tests
 * use a body of two boxes to check which part a trigger meets and that repeated steps take nothing
 * from the heap.
 */
#include <tuple>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/physics/HeapCount.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace {

using engine::Physics;
using physics_test::ContactLog;
using physics_test::PhysicsTest;

// Each test starts with the zone already in the scene and logging. With gravity off, a ball put
// somewhere stays there until it is given a velocity, a new position or a push from another ball.
class TriggerTest : public PhysicsTest {
 protected:
  // A static trigger box of edge 2 at the origin, and a weightless ball that can be moved through it.
  void SetUp() override {
    Physics::setGravity({0.0f, 0.0f, 0.0f});
    engine::Object& zone = box("Zone", {0.0f, 0.0f, 0.0f}, glm::vec3(2.0f));
    trigger = zone.getComponent<engine::BoxCollider>();
    trigger->setIsTrigger(true);
    zoneLog = &zone.addComponent<ContactLog>();
  }
  // Makes the ball and points visitorLog at its log. A second call would repoint visitorLog at the
  // newer ball, so tests that need more bodies make them with ball() and keep their logs apart.
  engine::Rigidbody& visitor(glm::vec3 position) {
    engine::Rigidbody& body = ball("Visitor", position);
    visitorLog = &body.object().addComponent<ContactLog>();
    return body;
  }

  engine::BoxCollider* trigger = nullptr;
  ContactLog* zoneLog = nullptr;
  // Null until visitor() has run; tests that do without a visitor must not read it.
  ContactLog* visitorLog = nullptr;
};

// After n steps the ball is at x = -5.05 + 0.1n: -1.55 after 35, -1.45 after 36, 1.45 after 65 and
// 1.55 after 66. That makes 30 overlapping steps, one enter and 29 stays, with the exit on step
// 66. The odd 0.05 in the start keeps both edges half a step away from a sampled position, so
// rounding cannot shift the counts.
TEST_F(TriggerTest, BodyPassingThroughGetsOneEnterAStayEveryStepInsideAndOneExit) {
  // 0.1 per step: the ball overlaps the zone (|x| < 1.5) after steps 36 to 65.
  engine::Rigidbody& body = visitor({-5.05f, 0.0f, 0.0f});
  body.setVelocity({5.0f, 0.0f, 0.0f});
  steps(35);
  EXPECT_EQ(zoneLog->triggerEnter, 0);
  steps(1);
  EXPECT_EQ(zoneLog->triggerEnter, 1);
  steps(40);
  for (ContactLog* log : {zoneLog, visitorLog}) {
    EXPECT_EQ(log->triggerEnter, 1);
    EXPECT_EQ(log->triggerStay, 29);
    EXPECT_EQ(log->triggerExit, 1);
    EXPECT_EQ(log->collisionEnter, 0);  // a trigger never makes contact
  }
  // Each side is handed the other's collider, not its own.
  EXPECT_EQ(zoneLog->triggerOthers.front(), body.object().getComponent<engine::SphereCollider>());
  EXPECT_EQ(visitorLog->triggerOthers.front(), trigger);
  EXPECT_NEAR(body.velocity().x, 5.0f, 1e-5f);  // and never slows anything down
}

TEST_F(TriggerTest, TriggerDeactivatedWhileOccupiedEndsWithOneExitAndNoMoreStays) {
  visitor({0.0f, 0.0f, 0.0f});
  steps(5);
  EXPECT_EQ(visitorLog->triggerEnter, 1);
  // Five steps inside are one enter and four stays; the step that enters does not also count as a
  // stay.
  EXPECT_EQ(visitorLog->triggerStay, 4);
  trigger->object().setActive(false);
  // The exit comes at once, to both sides.
  EXPECT_EQ(visitorLog->triggerExit, 1);
  EXPECT_EQ(zoneLog->triggerExit, 1);
  // Stepping on shows that the exit given at once is not repeated by the next step, and that no
  // stay follows it.
  steps(10);
  EXPECT_EQ(visitorLog->triggerStay, 4);
  EXPECT_EQ(visitorLog->triggerExit, 1);
  EXPECT_EQ(zoneLog->triggerStay, 4);
  // Back on, it is a new visit.
  trigger->object().setActive(true);
  steps(1);
  EXPECT_EQ(visitorLog->triggerEnter, 2);
  EXPECT_EQ(zoneLog->triggerEnter, 2);
}

TEST_F(TriggerTest, OccupantDestroyedOrDisabledInsideGetsNoMoreStays) {
  engine::Rigidbody& body = visitor({0.0f, 0.0f, 0.0f});
  steps(3);
  // Switches off the collider alone; the body and its object stay active, and the exit still comes
  // before any step runs.
  body.object().getComponent<engine::SphereCollider>()->setEnabled(false);
  EXPECT_EQ(zoneLog->triggerExit, 1);
  steps(3);
  EXPECT_EQ(zoneLog->triggerStay, 2);
  body.object().getComponent<engine::SphereCollider>()->setEnabled(true);
  // The new visit adds one enter and two stays, which brings the stays from 2 to 4.
  steps(3);
  EXPECT_EQ(zoneLog->triggerEnter, 2);
  // Destruction happens at the end of the next frame, after that frame's step.
  engine::Object::destroy(&body.object());
  steps(1);
  // The step still finds the ball inside and logs the fifth stay; the destruction after it then
  // ends the pair with the second exit.
  EXPECT_EQ(zoneLog->triggerExit, 2);
  EXPECT_EQ(zoneLog->triggerStay, 5);
  steps(3);
  EXPECT_EQ(zoneLog->triggerExit, 2);
  EXPECT_EQ(zoneLog->triggerStay, 5);
  // Also checks the world's own bookkeeping: a pair left behind here would refer to a destroyed
  // collider.
  EXPECT_EQ(engine::PhysicsWorld::current().contactPairCount(), 0u);
}

// The rock sits in the middle of the zone from the start, so its missing enter comes from both
// being static and not from distance. Giving it a body in place, without moving it, is enough to
// set the zone off.
TEST_F(TriggerTest, StaticCollidersDoNotSetOffStaticTriggers) {
  engine::Object& rock = box("Rock", {0.0f, 0.0f, 0.0f});
  auto& rockLog = rock.addComponent<ContactLog>();
  steps(3);
  EXPECT_EQ(rockLog.triggerEnter, 0);
  // A kinematic body does.
  rock.addComponent<engine::Rigidbody>().setIsKinematic(true);
  steps(1);
  EXPECT_EQ(rockLog.triggerEnter, 1);
}

// The ball rests throughout, so the pair has to be found from the trigger's side, first by its
// move and then by its growth.
TEST_F(TriggerTest, MovedStaticTriggerFindsBodiesItIsMovedOnto) {
  visitor({10.0f, 0.0f, 0.0f});
  steps(2);
  EXPECT_EQ(visitorLog->triggerEnter, 0);
  trigger->transform().setPosition({10.0f, 0.0f, 0.0f});
  steps(1);
  EXPECT_EQ(visitorLog->triggerEnter, 1);
  // Growing the trigger at run time reaches further.
  trigger->transform().setPosition({0.0f, 0.0f, 0.0f});
  steps(1);
  EXPECT_EQ(visitorLog->triggerExit, 1);
  // Half of 30 is 15, which reaches past the ball at x = 10 while the trigger's centre stays at
  // the origin.
  trigger->setSize(glm::vec3(30.0f));
  steps(1);
  EXPECT_EQ(visitorLog->triggerEnter, 2);
}

TEST_F(TriggerTest, IgnoredPairStaysIgnoredThroughLaterVisits) {
  // Like a detector that switches off whatever it meets that is not the player.
  struct Detector : engine::Component {
    int entries = 0;
    void onTriggerEnter(engine::Collider& other) override {
      ++entries;
      // Called while the enter is still being delivered, so the world must cope with a pair being
      // ended from inside its own callback. The exit follows and no stay is logged.
      Physics::ignoreCollision(*object().getComponent<engine::BoxCollider>(), other);
    }
  };
  auto& detector = trigger->object().addComponent<Detector>();
  engine::Rigidbody& body = visitor({0.0f, 0.0f, 0.0f});
  steps(3);
  EXPECT_EQ(detector.entries, 1);
  EXPECT_EQ(zoneLog->triggerExit, 1);  // the ignore ends the overlap
  // Two of the four places, x = 0 and x = 0.5, lie inside the zone and the others well outside, so
  // the ball comes in twice more and would raise the count each time if the ignore were lost when
  // the pair parted.
  for (float x : {10.0f, 0.0f, 10.0f, 0.5f}) {
    body.setPosition({x, 0.0f, 0.0f});
    steps(2);
  }
  EXPECT_EQ(detector.entries, 1);
  EXPECT_EQ(zoneLog->triggerEnter, 1);
  EXPECT_EQ(zoneLog->triggerStay, 0);
  EXPECT_EQ(visitorLog->triggerEnter, 1);

  // A second visitor is not affected.
  engine::Rigidbody& other = ball("Other", {0.0f, 0.0f, 0.0f});
  steps(1);
  EXPECT_EQ(detector.entries, 2);
  (void)other;
}

// Neither side moves between the ignore and its lifting, so a search limited to things that moved
// would miss the pair; lifting the ignore must itself bring it back for the next step.
TEST_F(TriggerTest, LiftingAnIgnoreBringsTheOverlapBackWithoutAnythingMoving) {
  engine::Rigidbody& body = visitor({0.0f, 0.0f, 0.0f});
  auto& sphere = *body.object().getComponent<engine::SphereCollider>();
  steps(3);
  Physics::ignoreCollision(*trigger, sphere);
  steps(3);
  EXPECT_EQ(zoneLog->triggerExit, 1);
  Physics::ignoreCollision(*trigger, sphere, false);
  steps(1);
  EXPECT_EQ(zoneLog->triggerEnter, 2);
  EXPECT_EQ(visitorLog->triggerEnter, 2);
  // Ignoring a pair that is not overlapping yet keeps it apart when it does.
  engine::Rigidbody& late = ball("Late", {10.0f, 0.0f, 0.0f});
  // Set while the ball is still 10 away, when there is no overlap to end; it has to be remembered
  // until the two meet.
  Physics::ignoreCollision(*trigger, *late.object().getComponent<engine::SphereCollider>());
  steps(1);
  late.setPosition({0.0f, 0.0f, 0.0f});
  steps(2);
  EXPECT_EQ(zoneLog->triggerEnter, 2);
}

TEST_F(TriggerTest, ATriggerOnALayerThatIgnoresSomeStillMeetsTheOthersWhicheverSideMoves) {
  // Like an enemy's detector: its layer ignores itself and the enemies' layer.
  constexpr int kDetectors = 11, kEnemies = 10;
  Physics::ignoreLayerCollision(kDetectors, kDetectors);
  // Named in one order only, yet it must hold whichever side's layer is looked at first.
  Physics::ignoreLayerCollision(kDetectors, kEnemies);
  trigger->object().setLayer(kDetectors);
  struct Case {
    int layer;
    bool meets;
  };
  // Layers 0 and 5 are not named in any ignore; the other two are each ignored by the trigger's
  // layer.
  const Case cases[] = {{0, true}, {5, true}, {kEnemies, false}, {kDetectors, false}};
  std::vector<ContactLog*> logs;
  for (const Case& c : cases) {
    // Layers 0, 5, 10 and 11 start at x = 20, 35, 50 and 53, clear of each other and of the
    // trigger, so nothing is logged before the moves.
    engine::Rigidbody& body = ball("Visitor" + std::to_string(c.layer), {20.0f + float(c.layer) * 3.0f, 0.0f, 0.0f});
    body.object().setLayer(c.layer);
    logs.push_back(&body.object().addComponent<ContactLog>());
  }
  steps(2);
  // The visitors move into the trigger one by one, then the trigger moves onto them where they rest.
  for (std::size_t i = 0; i < logs.size(); ++i) {
    logs[i]->object().getComponent<engine::Rigidbody>()->setPosition({0.0f, 0.0f, 0.0f});
    steps(1);
    EXPECT_EQ(logs[i]->triggerEnter, cases[i].meets ? 1 : 0) << "layer " << cases[i].layer << " moving in";
  }
  for (std::size_t i = 0; i < logs.size(); ++i) {
    // The visitor goes first and gets a step of its own, so its old overlap has ended and it is at
    // rest clear of the trigger before the trigger follows. Places 10 apart keep the trigger, 2
    // wide, from reaching two visitors at once. A visitor that may meet it then has one enter from
    // each way of moving, 2 in all.
    logs[i]->object().getComponent<engine::Rigidbody>()->setPosition({40.0f, 0.0f, float(i) * 10.0f});
    steps(1);
    trigger->transform().setPosition({40.0f, 0.0f, float(i) * 10.0f});
    steps(1);
    EXPECT_EQ(logs[i]->triggerEnter, cases[i].meets ? 2 : 0) << "layer " << cases[i].layer << " met by the trigger";
  }
}

TEST_F(PhysicsTest, IgnoredSolidsPassThroughEachOtherForGood) {
  engine::BoxCollider& ground = floor(0.0f);
  engine::Rigidbody& body = ball("Ghost", {0.0f, 2.0f, 0.0f});
  auto& log = body.object().addComponent<ContactLog>();
  Physics::ignoreCollision(ground, *body.object().getComponent<engine::SphereCollider>());
  steps(60);
  // Sixty steps of 0.02 s are 1.2 s, a fall of about 7 units from height 2. Any hold by the floor
  // would leave the ball above -5.
  EXPECT_LT(body.transform().position().y, -5.0f);
  EXPECT_EQ(log.collisionEnter, 0);
  // Other bodies still land.
  engine::Rigidbody& solid = ball("Solid", {3.0f, 1.0f, 0.0f});
  steps(60);
  EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.03f);
}

// The ball starts with its lowest point on the floor, so the contact exists before the ignore.
// Afterwards 0.6 s of falling is about 1.8 units, from 0.5 to roughly -1.3.
TEST_F(PhysicsTest, IgnoringAPairThatIsAlreadyTouchingSeparatesIt) {
  engine::BoxCollider& ground = floor(0.0f);
  engine::Rigidbody& body = ball("Resting", {0.0f, 0.5f, 0.0f});
  auto& log = body.object().addComponent<ContactLog>();
  steps(10);
  EXPECT_EQ(log.collisionEnter, 1);
  Physics::ignoreCollision(ground, *body.object().getComponent<engine::SphereCollider>());
  steps(30);
  EXPECT_EQ(log.collisionExit, 1);
  EXPECT_EQ(log.collisionEnter, 1);
  EXPECT_LT(body.transform().position().y, -0.5f);
}

TEST_F(PhysicsTest, LayerMatrixKeepsLayersApart) {
  engine::BoxCollider& ground = floor(0.0f);
  ground.object().setLayer(9);
  engine::Rigidbody& ghost = ball("Ghost", {0.0f, 2.0f, 0.0f});
  ghost.object().setLayer(8);
  engine::Rigidbody& solid = ball("Solid", {3.0f, 2.0f, 0.0f});
  Physics::ignoreLayerCollision(8, 9);
  // Asked with the layers swapped: the matrix is symmetric, so the order of the two arguments does
  // not matter.
  EXPECT_TRUE(Physics::getIgnoreLayerCollision(9, 8));
  steps(60);
  EXPECT_LT(ghost.transform().position().y, -2.0f);
  EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.03f);
  // Switched back on, a body put above the floor lands again.
  Physics::ignoreLayerCollision(8, 9, false);
  ghost.setPosition({0.0f, 2.0f, 0.0f});
  // Without this the ball would come back with the speed of its 1.2 s fall, nearly 12 units a
  // second downwards.
  ghost.setVelocity(glm::vec3(0.0f));
  steps(60);
  EXPECT_NEAR(ghost.transform().position().y, 0.5f, 0.03f);
}

// The floor takes its new layer while lying still, after steps in which layer 9 was ignored by
// layer 8. The ball on layer 8 lands only if that change reaches the floor's collision filter
// without the floor moving.
TEST_F(PhysicsTest, FloorTakenOffAnIgnoredLayerAfterLyingStillHoldsBodies) {
  Physics::ignoreLayerCollision(8, 9);
  engine::BoxCollider& ground = floor(0.0f);
  ground.object().setLayer(9);
  steps(5);
  ground.object().setLayer(0);
  // The local reference hides the fixture's ball() even inside its own initialiser, hence this->.
  engine::Rigidbody& ball = this->ball("Ball", {0.0f, 2.0f, 0.0f});
  ball.object().setLayer(8);
  steps(60);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.03f);
}

// The cart has no collider of its own; its body collides through the wheel. One landing must call
// both the wheel's object and the body's object, once each, and the cart is told of the floor, not
// of its own wheel.
TEST_F(PhysicsTest, ContactCallbacksReachTheBodyOfAChildCollider) {
  floor(0.0f);
  engine::Object& cart = make("Cart");
  cart.transform().setPosition({0.0f, 2.0f, 0.0f});
  cart.addComponent<engine::Rigidbody>();
  auto& cartLog = cart.addComponent<ContactLog>();
  engine::Object& wheel = make("Wheel", &cart);
  wheel.addComponent<engine::SphereCollider>();
  auto& wheelLog = wheel.addComponent<ContactLog>();
  steps(60);
  EXPECT_EQ(cartLog.collisionEnter, 1);
  EXPECT_EQ(wheelLog.collisionEnter, 1);
  EXPECT_EQ(cartLog.lastCollision.object().name(), "Floor");
}

// The object goes inactive in the middle of the enter callback. It must still get the matching
// exit, although inactive by then, no stay after it, and leave no pair in the world.
TEST_F(PhysicsTest, CallbackThatDeactivatesItsOwnObjectEndsThePairCleanly) {
  floor(0.0f);
  struct VanishOnImpact : engine::Component {
    int exits = 0;
    void onCollisionEnter(const engine::Collision&) override { object().setActive(false); }
    void onCollisionExit(const engine::Collision&) override { ++exits; }
  };
  engine::Rigidbody& body = ball("Shell", {0.0f, 1.0f, 0.0f});
  auto& shell = body.object().addComponent<VanishOnImpact>();
  auto& log = body.object().addComponent<ContactLog>();
  // The ball has 0.5 to fall, about 16 steps, so the impact lies well within the 40.
  steps(40);
  EXPECT_FALSE(body.object().activeSelf());
  EXPECT_EQ(shell.exits, 1);
  EXPECT_EQ(log.collisionStay, 0);
  EXPECT_EQ(engine::PhysicsWorld::current().contactPairCount(), 0u);
}

}  // namespace

namespace {

TEST_F(TriggerTest, TriggerMovedUnderABodyBelongsToIt) {
  // A blast volume attached to what it hit moves with it and meets static things as a body's would.
  engine::Object& target = make("Target");
  target.transform().setPosition({20.0f, 0.0f, 0.0f});
  auto& targetBody = target.addComponent<engine::Rigidbody>();
  targetBody.setIsKinematic(true);
  engine::Object& blast = make("Blast");
  auto& sphere = blast.addComponent<engine::SphereCollider>();
  sphere.setIsTrigger(true);
  auto& blastLog = blast.addComponent<ContactLog>();
  // The blast stands at the origin, inside the zone, but both are static, so this step logs no
  // enter. The single enter expected at the end therefore also shows that nothing was counted
  // here.
  steps(1);
  EXPECT_EQ(sphere.attachedRigidbody(), nullptr);
  // Passing false keeps the local position, so the blast jumps from the origin to the target at x
  // = 20. The attached body is already the new one before any step runs.
  blast.setParent(&target, false);
  EXPECT_EQ(sphere.attachedRigidbody(), &targetBody);
  // The static zone at the origin is set off once the target carries the blast into it.
  target.transform().setPosition({0.0f, 0.0f, 0.0f});
  steps(2);
  EXPECT_EQ(blastLog.triggerEnter, 1);
  EXPECT_EQ(zoneLog->triggerEnter, 1);
}

}  // namespace

namespace {

using physics_test::HeapCount;

// A kinematic tank of two boxes (a compound body) and a kinematic sensor sphere next to its turret.
struct Tank {
  // makeTank fills the four hull and turret fields and makeSensor the two sensor fields; neither
  // reads what the other writes, so they can be called in either order.
  engine::Collider* hull = nullptr;
  engine::Collider* turret = nullptr;
  ContactLog* hullLog = nullptr;
  ContactLog* turretLog = nullptr;
  engine::Object* sensor = nullptr;
  ContactLog* sensorLog = nullptr;
};

class CompoundTriggerTest : public PhysicsTest {
 protected:
  // The parts are unit boxes centred 1.5 to either side of the body, spanning x from -2 to -1 and
  // from 1 to 2. The gap of 2 between them lets a sensor 0.8 wide overlap one part without
  // touching the other.
  void makeTank(Tank& tank, glm::vec3 at) {
    engine::Object& body = make("Tank");
    body.transform().setPosition(at);
    body.addComponent<engine::Rigidbody>().setIsKinematic(true);
    // Each tuple holds the addresses of the fields to fill, so one loop body builds both parts;
    // the sign of x also picks the name.
    for (auto [part, log, x] : {std::tuple{&tank.hull, &tank.hullLog, -1.5f}, {&tank.turret, &tank.turretLog, 1.5f}}) {
      engine::Object& child = make(x < 0.0f ? "Hull" : "Turret", &body);
      child.transform().setLocalPosition({x, 0.0f, 0.0f});
      *part = &child.addComponent<engine::BoxCollider>();
      *log = &child.addComponent<ContactLog>();
    }
  }
  void makeSensor(Tank& tank, glm::vec3 at) {
    engine::Object& sensor = make("Sensor");
    sensor.transform().setPosition(at);
    auto& sphere = sensor.addComponent<engine::SphereCollider>();
    sphere.setRadius(0.4f);
    sphere.setIsTrigger(true);
    sensor.addComponent<engine::Rigidbody>().setIsKinematic(true);
    tank.sensor = &sensor;
    tank.sensorLog = &sensor.addComponent<ContactLog>();
  }
};

// Both parts share one body, so it is not enough to know that sensor and tank meet: the calls must
// name the part, and go to that part's log alone.
TEST_F(CompoundTriggerTest, ATriggerMeetsTheChildOfACompoundBodyItOverlapsWhicheverWasMadeFirst) {
  // Made in both orders, Bullet pairs them with either side first.
  Tank sensorFirst, tankFirst;
  makeSensor(sensorFirst, {1.5f, 0.0f, 0.0f});
  makeTank(sensorFirst, {0.0f, 0.0f, 0.0f});
  makeTank(tankFirst, {100.0f, 0.0f, 0.0f});
  makeSensor(tankFirst, {101.5f, 0.0f, 0.0f});
  steps(2);
  for (Tank* tank : {&sensorFirst, &tankFirst}) {
    // An assertion that stops the test, since back() on an empty list is undefined.
    ASSERT_EQ(tank->sensorLog->triggerEnter, 1);
    EXPECT_EQ(tank->sensorLog->triggerOthers.back(), tank->turret);
    EXPECT_EQ(tank->turretLog->triggerEnter, 1);
    EXPECT_EQ(tank->hullLog->triggerEnter, 0);
    // Moves the sensor from the turret's centre to the hull's in one go. It stays within the span
    // of the same body, so the turret's exit and the hull's enter must come from the parts being
    // told apart.
    tank->sensor->transform().setPosition(tank->sensor->transform().position() - glm::vec3(3.0f, 0.0f, 0.0f));
  }
  steps(2);
  for (Tank* tank : {&sensorFirst, &tankFirst}) {
    EXPECT_EQ(tank->turretLog->triggerExit, 1);
    EXPECT_EQ(tank->hullLog->triggerEnter, 1);
    EXPECT_EQ(tank->sensorLog->triggerOthers.back(), tank->hull);
  }
}

TEST_F(CompoundTriggerTest, TestingTriggersAgainstCompoundBodiesTakesNothingFromTheHeapEachStep) {
  Tank tank;
  makeTank(tank, {0.0f, 0.0f, 0.0f});
  makeSensor(tank, {1.5f, 0.0f, 0.0f});
  // Lets the pair form and the first allocations happen before counting. These steps give one
  // enter and four stays, which with the 30 below make the 34 expected.
  steps(5);
  {
    const HeapCount count;
    steps(30);
    EXPECT_EQ(tank.turretLog->triggerStay, 34);
    EXPECT_EQ(count.made(), 0);
  }
  // Pairs ending and beginning as the sensor goes from turret to hull and back, once the first round
  // trip has made room (the logs' own lists included).
  for (ContactLog* log : {tank.sensorLog, tank.hullLog, tank.turretLog}) log->triggerOthers.reserve(64);
  auto roundTrip = [&] {
    for (float x : {-1.5f, 1.5f}) {
      tank.sensor->transform().setPosition({x, 0.0f, 0.0f});
      steps(2);
    }
  };
  // Not counted, but it is in the totals: with the five below it makes six trips, each entering
  // the hull once and leaving the turret once.
  roundTrip();
  const HeapCount count;
  for (int i = 0; i < 5; ++i) roundTrip();
  EXPECT_EQ(tank.hullLog->triggerEnter, 6);
  EXPECT_EQ(tank.turretLog->triggerExit, 6);
  EXPECT_EQ(count.made(), 0);
}

}  // namespace
