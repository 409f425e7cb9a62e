/*
 * Builds the small world that enemy tests share: a ground slab, a kinematic player with health, a
 * game manager with one level, and a template for the shots enemies fire. The constructor sets it
 * all up before a test body runs, so a test only adds its enemies, hangs a detection sphere on
 * them and moves the player into or out of reach. Time passes only through frames, which
 * placePlayer and gameSeconds wrap. Kills show in the manager's counters and HUD texts.
 */
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/enemies/AIController.h"
#include "game/enemies/EnemyDetector.h"
#include "game/enemies/EnemyShipAttack.h"
#include "game/levelplay/GameManager.h"
#include "game/player/DamageController.h"
#include "game/player/HealthController.h"
#include "game/player/ProjectileMover.h"
#include "tests/support/EngineFixture.h"

namespace mechshift::testing {

// A flat walkable ground, a player form that code moves about, and helpers to give enemies their
// detection sphere and a real shot to fire. The game manager only counts kills here.
class EnemyTest : public EngineTest {
 protected:
  EnemyTest() {
    // Without gravity, bodies move only where a test, an agent or their own scripts take them.
    engine::Physics::setGravity(glm::vec3(0.0f));
    // levelScore, ins and levelNo are static and outlive a test, so they are set again for each
    // one.
    GameManager::levelScore = 0;
    engine::Object& ground = make("Ground");
    auto& slab = ground.addComponent<engine::BoxCollider>();
    slab.setSize({120.0f, 1.0f, 120.0f});
    // Half of the 1.0 height above a centre at -0.5 puts the walkable top at y = 0. The slab
    // reaches 60 units each way, so the player's resting place at z = -55 is still on it.
    slab.setCenter({0.0f, -0.5f, 0.0f});

    engine::Object& holder = make("GameManager");
    // Switched off before the component goes on, so the manager does not run; tests read and write
    // its fields directly.
    holder.setActive(false);
    manager = &holder.addComponent<GameManager>();
    GameManager::ins = manager;
    GameManager::levelNo = 0;
    GameManager::Levels level;
    level.RoboTargets = level.CarTargets = level.TankTargets = level.JetTargets = 5;
    manager->levels = {level};
    // The counters start at the level's own targets, so one counted kill reads 4.
    manager->RoboTargetsLeft = manager->CarTargetsLeft = manager->TankTargetsLeft = manager->JetTargetsLeft = 5;
    manager->txtRoboTargets = make("txtRoboTargets").addComponent<engine::Text>();
    manager->txtCarsTargets = make("txtCarsTargets").addComponent<engine::Text>();
    manager->txtTanksTargets = make("txtTanksTargets").addComponent<engine::Text>();
    manager->txtJetsTargets = make("txtJetsTargets").addComponent<engine::Text>();

    player = &make("Robot");
    player->setTag("Player");
    player->transform().setPosition({0.0f, 0.0f, -55.0f});
    auto& body = player->addComponent<engine::CapsuleCollider>();
    body.setRadius(0.4f);
    body.setHeight(1.8f);
    body.setCenter({0.0f, 0.9f, 0.0f});
    player->addComponent<engine::Rigidbody>().setIsKinematic(true);
    playerHealth = &player->addComponent<HealthController>();
    shot = &engine.templates().add("Shot", [](engine::Object& r) {
      r.setTag(ProjectileMover::kBulletTag);
      r.addComponent<ProjectileMover>().speed = 60.0f;
      auto& damage = r.addComponent<DamageController>();
      damage.OpponentTag = "Player";
      // One hit costs between 5 and 6 health, which lets tests tell one blow from two.
      damage.MinDamage = 5;
      damage.MaxDamage = 6;
    });
  }

  void placePlayer(glm::vec3 at) {
    player->transform().setPosition(at);
    frames(1);
  }

  // Pass the controller the enemy has and null for the other. The radius is not set here.
  engine::SphereCollider& detectorOn(engine::Object& enemy, AIController* ai, EnemyShipAttack* ship) {
    engine::Object& child = make("Detector", &enemy);
    auto& sphere = child.addComponent<engine::SphereCollider>();
    sphere.setIsTrigger(true);
    auto& d = child.addComponent<EnemyDetector>();
    d.AI = ai;
    d.ESA = ship;
    return sphere;
  }

  // Runs frames until the game time has advanced by `s` seconds.
  void gameSeconds(double s) {
    // The 1e-9 slack in the loop keeps a rounding error in the summed frame times from adding a
    // whole extra frame.
    double until = engine::Time::time() + s;
    while (engine::Time::time() < until - 1e-9) frames(1);
  }

  GameManager* manager = nullptr;
  engine::Object* player = nullptr;
  HealthController* playerHealth = nullptr;
  engine::Object* shot = nullptr;
  // The game manager rewrites its HUD counters each time it hears of a death.
  bool heardOfADeath() const { return !manager->txtRoboTargets->text().empty(); }
};

}  // namespace mechshift::testing
