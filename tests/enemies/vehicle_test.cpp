// Enemy vehicles: patrols broken off to fight, the firing loop, kills by category, wrecks and sinking jets.
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "game/enemies/AIController.h"
#include "game/enemies/EnemyShipAttack.h"
#include "game/enemies/ExplodeAndDestroy.h"
#include "game/enemies/WaypointPatrol.h"
#include "tests/enemies/EnemyFixture.h"

namespace {

using mechshift::EnemyShipAttack;
using mechshift::ExplodeAndDestroy;
using mechshift::GameManager;
using mechshift::VehicleType;
using mechshift::WaypointPatrol;

// Assembles enemy vehicles from components by hand and runs them against the fixture's player. An
// armed vehicle patrols its waypoints until its detector finds the player, then stops and fires at
// intervals; its death goes through KillEnemy, while a plain destructible goes straight to
// ExplodeVehicle. The blows the player takes are recorded with their game time, which is how the
// tests see the firing rhythm. Several checks stand just before and just after a moment when
// something is due, so their waiting times depend on one another.
class VehicleTest : public mechshift::testing::EnemyTest {
 protected:
  VehicleTest() {
    // Records damage received and not shots fired, so a shot that never reaches the player leaves
    // no entry.
    playerHealth->onReceiveDamage.addListener([this] { blows.push_back(engine::Time::time()); });
    burnt->setColor({0.1f, 0.1f, 0.1f, 1.0f});
  }

  // A vehicle at `at` with a hull of two painted parts, a gun, a target arrow, an explosion and its
  // detection sphere; armed unless `armed` is false (then it is a plain destructible).
  engine::Object& vehicle(VehicleType type, glm::vec3 at, bool armed = true) {
    engine::Object& v = make("Vehicle");
    // Kept switched off while it is put together, so that its components start with their fields,
    // children and detector in place. It is switched on at the end and given one frame.
    v.setActive(false);
    v.setTag("Enemy");
    v.transform().setPosition(at);
    v.addComponent<engine::BoxCollider>().setSize({2.0f, 1.2f, 4.0f});
    v.addComponent<engine::Rigidbody>().setIsKinematic(true);
    static const auto box = std::make_shared<const engine::Mesh>(engine::Mesh::box());
    // The parts share one box mesh but have a material each, so a test can tell that both were
    // repainted and not just one.
    for (const char* part : {"Hull", "Cabin"})
      make(part, &v).addComponent<engine::MeshRenderer>(box, std::make_shared<engine::Material>(part));
    auto& health = v.addComponent<mechshift::HealthController>();
    auto& wreck = v.addComponent<ExplodeAndDestroy>();
    engine::Object& blast = make("Explosion", &v);
    blast.transform().setLocalPosition({0.0f, 0.0f, -1.0f});
    blast.setActive(false);
    wreck.ExplossionEffect = blast;
    wreck.Force = 2000.0f;
    wreck.DestroyedMat = burnt;
    if (armed) {
      // The base offset is the spawn height, so a jet made at height 10 hovers 10 above the ground
      // and a car rests on it.
      v.addComponent<engine::NavMeshAgent>().setBaseOffset(at.y);
      auto& patrol = v.addComponent<WaypointPatrol>();
      // The first leg runs 20 units along x and the last point is the starting place, which closes
      // the loop.
      patrol.waypoints = {at + glm::vec3(20.0f, 0.0f, 0.0f), at + glm::vec3(20.0f, 0.0f, 20.0f), at};
      patrol.speed = 6.0f;
      auto& ship = v.addComponent<EnemyShipAttack>();
      ship.Vehicle = type;
      ship.DetectRange = 15.0f;
      engine::Object& gun = make("Shooter", &v);
      gun.transform().setLocalPosition({0.0f, 1.5f, 0.0f});
      engine::Object& muzzle = make("Muzzle", &gun);
      muzzle.transform().setLocalPosition({0.0f, 0.0f, 1.5f});
      ship.Shooter = gun;
      mechshift::EnemyProjectiles attack;
      attack.Template = shot;
      attack.spawnPoints = {muzzle};
      attack.attackDelay = 2.0f;
      ship.Attacks = {attack};
      engine::Object& arrow = make("TargetArrow", &v);
      arrow.setActive(false);
      ship.TargetArrow = arrow;
      detectorOn(v, nullptr, &ship);
      // The death event calls a method by name. KillEnemy handles the counters before the wreck; a
      // vehicle without EnemyShipAttack has nothing to count and explodes directly.
      health.OnDead.addCall(v, "KillEnemy");
    } else {
      health.OnDead.addCall(v, "ExplodeVehicle");
    }
    v.setActive(true);
    frames(1);
    return v;
  }

  static EnemyShipAttack& ship(engine::Object& v) { return *v.getComponent<EnemyShipAttack>(); }
  static WaypointPatrol& patrol(engine::Object& v) { return *v.getComponent<WaypointPatrol>(); }
  // Goes through the health component with far more damage than needed, so that the OnDead call
  // set up above runs as it does in play.
  static void kill(engine::Object& v) { v.getComponent<mechshift::HealthController>()->ApplyDamage(100000); }

  std::vector<double> blows;
  engine::MaterialPtr burnt = std::make_shared<engine::Material>("Burnt");
};

TEST_F(VehicleTest, APatrolBreaksOffForThePlayerFiresEveryDelayAndResumesWhenThePlayerLeaves) {
  engine::Object& car = vehicle(VehicleType::Car, {0.0f, 0.0f, 0.0f});
  gameSeconds(0.5);
  // Half a second at speed 6 is 3 units at most, so asking for 1 leaves room for speeding up.
  EXPECT_GT(car.transform().position().x, 1.0f);
  EXPECT_TRUE(ship(car).TargetArrow->activeSelf());

  // 8 units away is well inside the detection range of 15.
  placePlayer(car.transform().position() + glm::vec3(0.0f, 0.0f, 8.0f));
  frames(1);
  ASSERT_TRUE(ship(car).isEnemyDetected);
  EXPECT_TRUE(patrol(car).isInterrupted);
  // It brakes to a stop and stays there.
  gameSeconds(1.0);
  const glm::vec3 held = car.transform().position();
  gameSeconds(3.5);
  EXPECT_LT(glm::distance(car.transform().position(), held), 0.05f);
  // The first shot falls within the first second and the others follow 2 seconds apart, so 4.5
  // seconds hold three blows and not yet a fourth.
  ASSERT_EQ(blows.size(), 3u);
  EXPECT_NEAR(blows[1] - blows[0], 2.0, 0.05);
  EXPECT_NEAR(blows[2] - blows[1], 2.0, 0.05);
  // The gun looks at the player and does not roll.
  const glm::vec3 aim = ship(car).Shooter->transform().forward();
  // A dot product above 0.9 means within about 26 degrees. The margin is needed because the line
  // is taken from the car's origin, while the gun sits 1.5 higher.
  EXPECT_GT(glm::dot(aim, glm::normalize(player->transform().position() - held)), 0.9f);
  EXPECT_NEAR(ship(car).Shooter->transform().localEulerAngles().z, 0.0f, 0.01f);

  placePlayer({0.0f, 0.0f, -55.0f});
  frames(2);
  EXPECT_FALSE(ship(car).isEnemyDetected);
  EXPECT_TRUE(ship(car).leftCollider);
  EXPECT_FALSE(patrol(car).isInterrupted);
  gameSeconds(0.5);
  EXPECT_GT(glm::distance(car.transform().position(), held), 1.0f);
  const std::size_t fired = blows.size();
  // Longer than the 2 second delay, so a shot still waiting when the player left would show up
  // here.
  gameSeconds(2.5);
  EXPECT_EQ(blows.size(), fired);
}

TEST_F(VehicleTest, AKillLowersItsOwnCategoryOnceAndAnNpcVehicleCountsNothingButIsStillReported) {
  struct Case {
    VehicleType type;
    int GameManagerCounters[4];  // robots, cars, tanks, jets left afterwards
    bool arrow;
  };
  const Case cases[] = {{VehicleType::Car, {5, 4, 5, 5}, true},
                        {VehicleType::Tank, {5, 5, 4, 5}, true},
                        {VehicleType::Jet, {5, 5, 5, 4}, true},
                        {VehicleType::NPC, {5, 5, 5, 5}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // All counters start at 5, so a tank kill must leave 5, 5, 4, 5 and any slip into another
    // category shows.
    manager->RoboTargetsLeft = manager->CarTargetsLeft = manager->TankTargetsLeft = manager->JetTargetsLeft = 5;
    manager->txtRoboTargets->setText("");
    engine::Object& v = vehicle(c.type, {0.0f, c.type == VehicleType::Jet ? 10.0f : 0.0f, 0.0f});
    EXPECT_EQ(ship(v).TargetArrow->activeSelf(), c.arrow);
    ship(v).KillEnemy();
    // The second call must change nothing, or one vehicle would count as two.
    ship(v).KillEnemy();
    const int left[4] = {manager->RoboTargetsLeft, manager->CarTargetsLeft, manager->TankTargetsLeft,
                         manager->JetTargetsLeft};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(left[k], c.GameManagerCounters[k]) << k;
    // The report of a death is expected for the NPC vehicle as well, although it lowers no
    // counter.
    EXPECT_TRUE(heardOfADeath());
    EXPECT_FALSE(ship(v).TargetArrow->activeSelf());
    EXPECT_FALSE(patrol(v).enabled());
    // A dead vehicle's detection sphere is switched off, along with its patrol and arrow.
    EXPECT_FALSE(v.getComponentInChildren<engine::SphereCollider>(true)->enabled());
    engine::Object::destroy(&v);
    frames(1);
  }
}

TEST_F(VehicleTest, WrecksShowTheBlastBurnAndGoAfterTheirDelayOnlyCarsAndPlainWrecksAreThrownAndOnlyPlainOnesPay) {
  struct Case {
    const char* name;
    VehicleType type;
    bool armed;
    bool thrown;
    bool pays;
  };
  const Case cases[] = {{"car", VehicleType::Car, true, true, false},
                        {"tank", VehicleType::Tank, true, false, false},
                        {"plain wreck", VehicleType::NPC, false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameManager::levelScore = 10;
    engine::Object& v = vehicle(c.type, {0.0f, 0.0f, 0.0f}, c.armed);
    engine::Handle<engine::Object> wreck(v);
    auto* body = v.getComponent<engine::Rigidbody>();
    kill(v);
    EXPECT_TRUE(v.find("Explosion")->activeSelf());
    for (const char* part : {"Hull", "Cabin"})
      EXPECT_EQ(v.find(part)->getComponent<engine::MeshRenderer>()->sharedMaterial(), burnt) << part;
    // A body that is thrown must stop being kinematic, since physics does not move a kinematic
    // one. The tank stays kinematic and therefore stays put.
    EXPECT_EQ(body->isKinematic(), !c.thrown);
    if (c.pays) {
      // The reward varies between 50 and 99, so a score of 10 must end between 60 and 109.
      EXPECT_GE(GameManager::levelScore, 10 + 50);
      EXPECT_LE(GameManager::levelScore, 10 + 99);
    } else {
      EXPECT_EQ(GameManager::levelScore, 10);
    }
    // A second death call pays and blows nothing more.
    const int paid = GameManager::levelScore;
    v.getComponent<ExplodeAndDestroy>()->ExplodeVehicle();
    EXPECT_EQ(GameManager::levelScore, paid);
    gameSeconds(0.2);
    if (c.thrown) {
      EXPECT_GT(glm::length(body->velocity()), 0.5f);
    }
    // With the 0.2 seconds above this makes 4.9 since the kill, when the wreck must still exist;
    // 0.2 more makes 5.1, when it must be gone.
    gameSeconds(4.7);
    EXPECT_TRUE(wreck);
    gameSeconds(0.2);
    EXPECT_FALSE(wreck);
  }
}

TEST_F(VehicleTest, ADestroyedJetSinksFromItsHoverHeightAndGoesTwoAndAHalfSecondsAfterLanding) {
  engine::Object& jet = vehicle(VehicleType::Jet, {0.0f, 10.0f, 0.0f});
  engine::Handle<engine::Object> wreck(jet);
  auto* agent = jet.getComponent<engine::NavMeshAgent>();
  frames(2);
  EXPECT_NEAR(jet.transform().position().y, 10.0f, 0.1f);
  kill(jet);
  gameSeconds(0.5);
  // From 10 down to 5 in half a second is a sinking speed of 10 units a second, so the jet lands
  // about 1 second after the kill.
  EXPECT_NEAR(agent->baseOffset(), 5.0f, 0.2f);
  EXPECT_LT(jet.transform().position().y, 6.0f);
  gameSeconds(0.55);
  EXPECT_LE(agent->baseOffset(), 0.0f);
  // 3.45 seconds after the kill, just short of the 1 second of sinking plus 2.5 on the ground. The
  // next check, at 3.65, is just past it.
  gameSeconds(2.4);
  EXPECT_TRUE(wreck);
  gameSeconds(0.2);
  EXPECT_FALSE(wreck);
}

TEST_F(VehicleTest, AVehicleDestroyedDuringItsAttackDelayFiresNoMore) {
  engine::Object& car = vehicle(VehicleType::Car, {0.0f, 0.0f, 0.0f});
  placePlayer(car.transform().position() + glm::vec3(0.0f, 0.0f, 8.0f));
  // One second in, the first shot has landed and the next is still about a second off, so the car
  // is destroyed in the middle of its delay. Four more seconds would cover that shot and another.
  gameSeconds(1.0);
  ASSERT_EQ(blows.size(), 1u);
  ASSERT_TRUE(ship(car).isAttacking);
  engine::Object::destroy(&car);
  gameSeconds(4.0);
  EXPECT_EQ(blows.size(), 1u);
}

TEST_F(VehicleTest, APlayerFormSwitchedAwayWhileEngagedIsDroppedAndThePatrolGoesOn) {
  engine::Object& car = vehicle(VehicleType::Car, {0.0f, 0.0f, 0.0f});
  placePlayer(car.transform().position() + glm::vec3(0.0f, 0.0f, 8.0f));
  frames(1);
  ASSERT_TRUE(ship(car).isEnemyDetected);
  // The form is switched off and not destroyed, so the vehicle cannot rely on its target ceasing
  // to exist; it has to notice that the form is inactive.
  player->setActive(false);
  frames(2);
  EXPECT_FALSE(ship(car).isEnemyDetected);
  EXPECT_FALSE(ship(car).Player);
  EXPECT_FALSE(patrol(car).isInterrupted);
}

TEST_F(VehicleTest, ADetectorServingAWalkerAndAVehicleTakesTheVehiclesRange) {
  engine::Object& v = make("Both");
  v.setActive(false);
  auto& ai = v.addComponent<mechshift::AIController>();
  ai.DetectRange = 30.0f;
  auto& ship = v.addComponent<EnemyShipAttack>();
  ship.DetectRange = 12.0f;
  // One sphere serves both components, whose ranges are 30 and 12. Both are set before the object
  // is switched on, and the sphere must end with the vehicle's 12.
  engine::SphereCollider& sphere = detectorOn(v, &ai, &ship);
  v.setActive(true);
  frames(1);
  EXPECT_FLOAT_EQ(sphere.radius(), 12.0f);
}

}  // namespace
