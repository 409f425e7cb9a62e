// The enemies of the real level scene: what a kill does, and what the level data puts in play.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelInstance.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Localization.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "game/enemies/AIController.h"
#include "game/enemies/AimAssist.h"
#include "game/enemies/EnemyShipAttack.h"
#include "game/enemies/MapMarker.h"
#include "game/levelplay/GameManager.h"
#include "game/player/DamageController.h"
#include "game/player/HealthController.h"
#include "game/player/ProjectileMover.h"
#include "game/scenes/GameScenes.h"
#include "tests/support/EngineFixture.h"

namespace {

using mechshift::AIController;
using mechshift::GameManager;
using mechshift::HealthController;

// Plays the game's MainScene and acts on the enemies it finds there. play() stores the level in
// the preferences, loads the scene and clicks its start button; enemy() and form() then look up
// objects through GameManager::ins, so they need a played level. The tests deal damage, fire a
// shot or let time pass, then read counters, markers, meshes and positions. Two tests go through
// all twelve levels to compare the content with the mesh and with the targets. Objects expected to
// vanish are watched through engine::Handle, which turns false once they are gone.
class LevelEnemiesTest : public mechshift::testing::EngineTest {
 protected:
  // The fail count and score are static and outlive a test, so they are reset here, along with the
  // preferences and language. The scenes must be registered before play() can load one by name.
  LevelEnemiesTest() {
    engine::Prefs::close();
    GameManager::countLevelFail = 0;
    GameManager::levelScore = 0;
    engine::Localization::setLanguage("en");
    mechshift::registerGameScenes(engine);
  }

  // Levels count from 1 here and from 0 in GameManager::levelNo. The preferences are written
  // before the scene loads, and the click on btnOk comes a frame later, when the button exists. A
  // failed ASSERT leaves this helper but does not stop the test that called it.
  void play(int level) {
    engine::Prefs::setInt("Tutorial", 1);
    engine::Prefs::setInt("CurrentLevel", level);
    engine.scenes().loadSceneNow("MainScene");
    frames(1);
    engine::Object* ok = engine::UiInput::findObject("btnOk");
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(engine::UiInput::click(*ok->getComponent<engine::Button>()));
    frames(2);
  }

  engine::Object& enemy(const std::string& name) {
    engine::Object* level = GameManager::ins->levels[GameManager::ins->levelNo].item.get();
    engine::Object* found = level ? level->find(name) : nullptr;
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }

  // Looks the form up again on each call, so after ActivePlayer it gives the new form, while a
  // reference taken earlier still means the old one.
  engine::Object& form() { return *GameManager::ins->Players[GameManager::ins->C_Player].player; }
};

TEST_F(LevelEnemiesTest, ARobotShotDeadCountsOnceLeavesTheAimListAndRadarAndIsRemoved) {
  play(1);
  GameManager& manager = *GameManager::ins;
  // Taken before the kill, so the check below is for a drop of exactly one, whatever the level
  // starts with.
  const int robotsLeft = manager.RoboTargetsLeft;
  engine::Object& robot = enemy("EnemyRobot1");
  engine::Handle<engine::Object> handle(robot);
  EXPECT_TRUE(robot.compareTag("Enemy"));

  // Stood right in front of the form, it goes on the aim list.
  robot.transform().setPosition(form().transform().position() + form().transform().forward() * 20.0f);
  frames(2);
  auto* aim = form().getComponent<mechshift::AimAssist>();
  ASSERT_TRUE(aim->isTarget(robot));

  // Two killing blows in the same frame: the second finds it dead already.
  auto* health = robot.getComponent<HealthController>();
  health->ApplyDamage(1000);
  health->ApplyDamage(1000);
  // Calling the kill directly as well must not lower the counter again: three attempts, one robot
  // counted.
  robot.getComponent<AIController>()->Kill_Enemy();
  EXPECT_EQ(manager.RoboTargetsLeft, robotsLeft - 1);
  EXPECT_EQ(manager.txtRoboTargets->text(), "1 / 3");
  EXPECT_FALSE(aim->isTarget(robot));
  auto* marker = robot.getComponent<mechshift::MapMarker>();
  EXPECT_FALSE(marker->isActive);
  EXPECT_FALSE(marker->isVisible());
  EXPECT_TRUE(log.contains("Enemy Dead"));

  // The body must still be there 4.5 seconds after death and be gone by 5.5. After that the robot
  // reference is dangling and only the handle may be asked.
  seconds(4.5);
  EXPECT_TRUE(handle);
  seconds(1.0);
  EXPECT_FALSE(handle);
}

TEST_F(LevelEnemiesTest, APlayerShotFlyingIntoARobotHurtsIt) {
  play(1);
  engine::Object& robot = enemy("EnemyRobot2");
  // The shot starts 1 unit above the form's origin. The robot is put 15 units further along z and
  // 1 lower, which sets it back at the form's own height with its body in the line of fire.
  const glm::vec3 from = form().transform().position() + glm::vec3(0.0f, 1.0f, 0.0f);
  robot.transform().setPosition(from + glm::vec3(0.0f, -1.0f, 15.0f));
  frames(1);
  engine::Object& shot = scene().createObject("Shot");
  shot.transform().setPosition(from);
  shot.addComponent<mechshift::ProjectileMover>().speed = 60.0f;
  shot.addComponent<mechshift::DamageController>();
  // At speed 60 the 15 units take a quarter of a second, so half a second leaves room to spare.
  seconds(0.5);
  auto* health = robot.getComponent<HealthController>();
  EXPECT_LT(health->CurrentHealth, health->MaxHealth);
  EXPECT_TRUE(log.contains("Enemy Hurt"));
}

TEST_F(LevelEnemiesTest, TrafficDrivesItsLoopAndPedestriansWalkOnceTheLevelStarts) {
  play(1);
  engine::Object* traffic = GameManager::ins->NPC_Cars.get();
  engine::Object* walkers = GameManager::ins->NPC_Humans.get();
  ASSERT_TRUE(traffic && walkers);
  ASSERT_TRUE(traffic->activeSelf() && walkers->activeSelf());
  engine::Object* car = traffic->find("TrafficCar1");
  engine::Object* walker = walkers->find("Pedestrian1");
  ASSERT_TRUE(car && walker);
  // Copies of the positions, taken before time runs, to measure the movement against.
  const glm::vec3 carFrom = car->transform().position();
  const glm::vec3 walkerFrom = walker->transform().position();
  seconds(2.0);
  // More than 10 units in 2 seconds, measured in a straight line, means the car averages over 5
  // units a second.
  EXPECT_GT(glm::distance(car->transform().position(), carFrom), 10.0f);
  EXPECT_GT(glm::distance(walker->transform().position(), walkerFrom), 2.0f);
}

// Through the town as it is built: every enemy and route point of every level is on the mesh and within
// reach of the level's start.
TEST_F(LevelEnemiesTest, EveryLevelStartsWithItsEnemiesOnTheMeshAndInReach) {
  for (int level = 1; level <= 12; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    // Each level starts with an empty log, so a warning found below belongs to the level in the
    // trace.
    log.clear();
    play(level);
    frames(2);
    EXPECT_EQ(GameManager::levelNo, level - 1);
    // The colon keeps the numbers apart: "Level 1:" does not match a line that begins "Level 10:".
    EXPECT_FALSE(log.containsPrefix("Level " + std::to_string(level) + ":"));
    EXPECT_FALSE(log.contains("Level " + std::to_string(level) + " has no enemy layout"));
  }
}

TEST_F(LevelEnemiesTest, EveryLevelPlacesEnoughEnemiesOfEachKindForItsTargets) {
  engine::Prefs::setInt("Tutorial", 1);
  engine.scenes().loadSceneNow("MainScene");
  frames(1);
  GameManager& manager = *GameManager::ins;
  ASSERT_EQ(manager.levels.size(), 12u);
  for (std::size_t i = 0; i < manager.levels.size(); ++i) {
    auto& level = manager.levels[i];
    // As when the level is played.
    level.ensureEnemies();
    int robots = 0, cars = 0, tanks = 0, jets = 0;
    // Adding the negated flag counts 1 for a robot and 0 for an animal, since animals do not serve
    // the robot target. The vehicle counts below add comparisons in the same way.
    for (auto* ai : level.item->getComponentsInChildren<AIController>(true)) robots += !ai->isAnimal;
    for (auto* ship : level.item->getComponentsInChildren<mechshift::EnemyShipAttack>(true)) {
      cars += ship->Vehicle == mechshift::VehicleType::Car;
      tanks += ship->Vehicle == mechshift::VehicleType::Tank;
      jets += ship->Vehicle == mechshift::VehicleType::Jet;
    }
    // Spawned robots are not in the scene until the level starts; their spawn points stand for them.
    for (std::size_t c = 0; c < level.item->childCount(); ++c)
      robots += level.item->child(c).name().find("Spawn") != std::string::npos;
    SCOPED_TRACE("level " + std::to_string(i + 1));
    EXPECT_GE(robots, level.RoboTargets);
    EXPECT_GE(cars, level.CarTargets);
    EXPECT_GE(tanks, level.TankTargets);
    EXPECT_GE(jets, level.JetTargets);
  }
}

}  // namespace

namespace {

// What is drawn under a vehicle's model: the meshes of the parts switched on (each model has its own).
std::vector<const engine::Mesh*> shownParts(const engine::Object& model) {
  std::vector<const engine::Mesh*> meshes;
  for (const engine::MeshRenderer* part : model.getComponentsInChildren<engine::MeshRenderer>(false))
    if (part->object().activeInHierarchy()) meshes.push_back(part->mesh().get());
  return meshes;
}

}  // namespace

TEST_F(LevelEnemiesTest, DestroyedCarsAndTanksTurnIntoTheirWrecksAndKeepBurningUntilRemoved) {
  play(1);
  struct Case {
    engine::Object* vehicle;
    const char* wreck;
  };
  const glm::vec3 at = form().transform().position();
  // Places a copy of a template at an offset from the form. A missing template gives null, which
  // the ASSERT at the top of the case loop catches before the vehicle is used.
  auto spawn = [&](const char* name, glm::vec3 offset) -> engine::Object* {
    const engine::Object* prefab = engine::Engine::current().templates().find(name);
    EXPECT_NE(prefab, nullptr) << name;
    return prefab ? &engine::Templates::instantiate(*prefab, at + offset, glm::quat(1, 0, 0, 0)) : nullptr;
  };
  engine::Object* traffic = GameManager::ins->NPC_Cars.get();
  ASSERT_TRUE(traffic && traffic->find("TrafficCar1"));
  const Case cases[] = {{spawn("EnemyCar", {30.0f, 0.0f, 30.0f}), "CarWreck"},
                        {spawn("EnemyTank", {-30.0f, 0.0f, 30.0f}), "TankWreck"},
                        {traffic->find("TrafficCar1"), "CarWreck"}};
  frames(2);
  // Builds the expected wreck on a throwaway object and notes its meshes. The probe is destroyed
  // before the comparison, which is fine because only addresses are compared.
  const auto wreckParts = [](const char* wreck) {
    engine::Object& probe = engine::Engine::current().scenes().activeScene().createObject("Probe");
    engine::ModelInstance::build(probe, wreck);
    std::vector<const engine::Mesh*> meshes = shownParts(probe);
    engine::Object::destroy(&probe);
    return meshes;
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.vehicle);
    engine::Object& model = *c.vehicle->find("Model");
    // Must be read before the damage. It lets the test prove that the model really changed, and
    // did not merely match the wreck all along.
    const std::vector<const engine::Mesh*> intact = shownParts(model);
    c.vehicle->getComponent<HealthController>()->ApplyDamage(100000);
    frames(3);
    // Only the wreck's parts show now.
    EXPECT_EQ(shownParts(model), wreckParts(c.wreck)) << c.vehicle->name();
    EXPECT_NE(shownParts(model), intact) << c.vehicle->name();
    engine::Object* blast = c.vehicle->find("Explosion");
    ASSERT_TRUE(blast);
    EXPECT_TRUE(blast->activeSelf()) << c.vehicle->name() << " stops burning";
  }
  // The vehicles are about to be destroyed, which would leave the pointers in cases dangling.
  // Handles taken now can still be asked afterwards.
  std::vector<engine::Handle<engine::Object>> held;
  for (const Case& c : cases) held.emplace_back(c.vehicle);
  seconds(6.0);
  for (const auto& vehicle : held) EXPECT_FALSE(vehicle) << "a wreck stays past its time";
}

TEST_F(LevelEnemiesTest, ATanksTurretTurnsTowardTheFormInPlayAndFollowsItAcrossASwitch) {
  play(1);
  const glm::vec3 at = form().transform().position();
  const engine::Object* prefab = engine::Engine::current().templates().find("EnemyTank");
  ASSERT_NE(prefab, nullptr);
  engine::Object& tank =
      engine::Templates::instantiate(*prefab, at + glm::vec3(0.0f, 0.0f, 40.0f), glm::quat(1, 0, 0, 0));
  frames(1);
  engine::Object* turret = tank.find("Model/Root/Hull/Turret");
  ASSERT_NE(turret, nullptr);
  // How far the turret's aim (its forward on the ground) is off the line to `target`, in degrees.
  auto offAim = [&](const engine::Object& target) {
    glm::vec3 forward = turret->transform().forward(),
              to = target.transform().position() - turret->transform().position();
    return glm::degrees(
        std::acos(glm::dot(glm::normalize(glm::vec2(forward.x, forward.z)), glm::normalize(glm::vec2(to.x, to.z)))));
  };
  seconds(4.0);
  EXPECT_LT(offAim(form()), 5.0f);
  // The switch has to come before form() is called again, or jet would name the form just left.
  GameManager::ins->ActivePlayer(1);
  engine::Object& jet = form();
  ASSERT_EQ(GameManager::ins->C_Player, 1);
  // The first form stood on the tank's negative z side, and the jet is put on its positive x side,
  // so the turret has about a quarter turn to make. The 15 units of height do not affect offAim.
  jet.transform().setPosition(tank.transform().position() + glm::vec3(40.0f, 15.0f, 0.0f));
  seconds(4.0);
  EXPECT_LT(offAim(jet), 5.0f);
}
