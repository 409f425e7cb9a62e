/*
 * Tests the weapons of a player form in three settings: a launcher on its own, single shots in
 * flight, and a full level where keys and animation events set the weapons off. Shots are copied
 * from templates when fired, so the tests learn what was fired by counting live root objects with
 * the template's name. LauncherTest and AttackLevelTest go through the slots of a
 * ProjectileController, while ProjectileTest copies a template directly and watches one shot.
 * Frames are stepped by hand, so an expected count or position depends on how many frames run
 * between the action and the check.
 */
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Find.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchButton.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/enemies/AimAssist.h"
#include "game/player/MyAttackScript.h"
#include "game/player/Projectile.h"
#include "game/player/ProjectileController.h"
#include "game/player/RangeAttackController.h"
#include "tests/levelplay/LevelFixture.h"
#include "tests/support/EngineFixture.h"

namespace {

using mechshift::AimAssist;
using mechshift::GameManager;
using mechshift::HealthController;
using mechshift::MyAttackScript;
using mechshift::myProjectile;
using mechshift::Projectile;
using mechshift::ProjectileController;
using mechshift::ProjectileType;

// A shot template: a small body without gravity that flies at constant speed unless told otherwise.
engine::Object& shotTemplate(engine::Engine& engine, const std::string& name,
                             const std::function<void(Projectile&)>& ready = {}) {
  // `ready` runs after the defaults are set, so a caller's values win, as with the 500 that
  // replaces the zero launch force further down. The lambda borrows `ready` by reference and is
  // valid only while this call lasts.
  return engine.templates().add(name, [&](engine::Object& root) {
    root.addComponent<engine::SphereCollider>().setRadius(0.1f);
    root.addComponent<engine::Rigidbody>().setUseGravity(false);
    auto& shot = root.addComponent<Projectile>();
    shot.initialForce = 0.0f;
    shot.speed = 10.0f;
    if (ready) ready(shot);
  });
}

// Sees root objects only, so an explosion attached to the wall does not turn up here. Objects
// already marked for destruction can still be listed in the scene and are left out, which keeps
// the counts to live ones.
std::vector<engine::Object*> roots(engine::Scene& scene, const std::string& name) {
  std::vector<engine::Object*> found;
  for (std::size_t i = 0; i < scene.rootCount(); ++i)
    if (scene.root(i).name() == name && !scene.root(i).isBeingDestroyed()) found.push_back(&scene.root(i));
  return found;
}

// The button and image pointers are null until launcher() has built the form, so a test has to
// call it before reading either.
class LauncherTest : public mechshift::testing::EngineTest {
 protected:
  // A launcher with slot 0 firing `shot` from two muzzles, its aim assist, and slot 0's recharge
  // indicator under a touch button.
  ProjectileController& launcher(engine::Object& shot, float resetTime = 0.0f) {
    engine::Object& form = make("Robot");
    // The form stays inactive while it is put together, so that whatever runs on activation finds
    // filled slots and muzzles. The single frame after activation gives start-up code its turn
    // before a test shoots.
    form.setActive(false);
    form.setTag("Player");
    auto& pc = form.addComponent<ProjectileController>();
    form.addComponent<AimAssist>();
    myProjectile slot;
    slot.template_ = shot;
    // Two muzzles mean that one Shoot(0) puts two shots into the scene, hence the counts of 2 and
    // 4 in the tests.
    for (float x : {-1.0f, 1.0f}) {
      engine::Object& muzzle = make("Muzzle", &form);
      muzzle.transform().setLocalPosition({x, 1.0f, 1.0f});
      slot.spawnPoints.emplace_back(muzzle);
    }
    engine::Object& button = make("btnFire");
    fireButton = &button.addComponent<engine::TouchButton>();
    fireButton->setKey(engine::KeyCode::K);
    fill = &make("Fill", &button).addComponent<engine::Image>();
    slot.Fill_Image = *fill;
    slot.resetTime = resetTime;
    // The list receives a copy of the slot, so everything the slot needs must be set before this
    // line. Later changes have to go through pc.projectiles.
    pc.projectiles = {slot};
    form.setActive(true);
    frames(1);
    return pc;
  }

  engine::TouchButton* fireButton = nullptr;
  engine::Image* fill = nullptr;
};

TEST_F(LauncherTest, AShotLeavesEverySpawnPointAimedAtTheAimTargetAndSeeksIt) {
  engine::Object& shot = shotTemplate(engine, "Shot");
  ProjectileController& pc = launcher(shot);
  engine::Object& enemy = make("Enemy");
  enemy.setTag("Enemy");
  enemy.transform().setPosition({0.0f, 1.0f, 20.0f});
  pc.aim->target = enemy;

  pc.Shoot(0);
  std::vector<engine::Object*> shots = roots(scene(), "Shot");
  ASSERT_EQ(shots.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    engine::Object& muzzle = *pc.projectiles[0].spawnPoints[i];
    // No frame has run since Shoot, so each shot must still be standing at its own muzzle, in the
    // order of the spawn points.
    EXPECT_NEAR(glm::distance(shots[i]->transform().position(), muzzle.transform().position()), 0.0f, 1e-4f);
    glm::vec3 toEnemy = glm::normalize(enemy.transform().position() - muzzle.transform().position());
    // Each muzzle is one unit to the side and 19 units short of the enemy, so the right aim is
    // about 3 degrees inward. A shot facing straight ahead would score 0.9986 and fail this bound.
    EXPECT_GT(glm::dot(shots[i]->transform().forward(), toEnemy), 0.9999f);
    auto* spawned = shots[i]->getComponent<Projectile>();
    EXPECT_EQ(spawned->projectileType, ProjectileType::Seeker);
    EXPECT_TRUE(spawned->FollowSpecific);
    EXPECT_EQ(spawned->SpecifitTarget.get(), &enemy);
  }

  // Without a target the same template flies straight again: the earlier seeking must not leak.
  pc.aim->target = {};
  pc.Shoot(0);
  // Looks at the template rather than at a copy, because a setting left behind there would pass
  // into later shots. The first volley made the template's copies seekers, so this volley has to
  // put both fields back.
  auto* setting = shot.getComponent<Projectile>();
  EXPECT_EQ(setting->projectileType, ProjectileType::Standard);
  EXPECT_FALSE(setting->FollowSpecific);
  EXPECT_EQ(roots(scene(), "Shot").size(), 4u);
}

// The recharge state is shown in four places that must agree: the button's press binding, the
// image fill, the shared Reset_Attack flag and the slot's own entry in `resetting`.
TEST_F(LauncherTest, RechargeBlocksTheButtonAndFillsTheImageButNeverRefusesAShot) {
  ProjectileController& pc = launcher(shotTemplate(engine, "Shot"), 1.0f);
  pc.Shoot(0);
  EXPECT_FALSE(fireButton->pressBindingEnabled());
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.0f);
  EXPECT_TRUE(pc.Reset_Attack);

  // Half of the 1 s reset time gives a fill of about 0.5.
  seconds(0.5);
  EXPECT_NEAR(fill->fillAmount(), 0.5f, 0.05f);
  EXPECT_FALSE(fireButton->pressBindingEnabled());
  EXPECT_TRUE(pc.resetting[0]);
  // An animation event may still fire the slot while it recharges.
  pc.Shoot(0);
  EXPECT_EQ(roots(scene(), "Shot").size(), 4u);
  // The second shot empties the image again, so the recharge starts over instead of running on
  // from one half.
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.0f);

  while (!fireButton->pressBindingEnabled() && engine::Time::time() < 5.0) frames(1);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 1.0f);
  // The restart at about 0.5 s plus a full 1 s recharge ends near 1.5 s, not 1.0 s. The loop's
  // limit of 5 s turns a button that never comes back into a failed check instead of an endless
  // test.
  EXPECT_NEAR(engine::Time::time(), 1.5, 0.05);
  EXPECT_FALSE(pc.Reset_Attack);
  EXPECT_FALSE(pc.resetting[0]);
}

TEST_F(LauncherTest, ASlotWithoutRechargeNeverBlocksItsButton) {
  ProjectileController& pc = launcher(shotTemplate(engine, "Shot"), 0.0f);
  pc.Shoot(0);
  // With a reset time of 0 the slot is ready again within the same call, so no frame is needed
  // before these checks.
  EXPECT_TRUE(fireButton->pressBindingEnabled());
  EXPECT_FLOAT_EQ(fill->fillAmount(), 1.0f);
  EXPECT_FALSE(pc.Reset_Attack);
}

TEST_F(LauncherTest, MissingSlotsAndTemplatesAreLoggedAndIgnored) {
  ProjectileController& pc = launcher(shotTemplate(engine, "Shot"));
  pc.projectiles.push_back(myProjectile{});  // slot 1: nothing to fire
  // The three indexes cover a negative number, a slot that exists without a template, and a number
  // past the end of the list.
  for (int index : {-1, 1, 7}) {
    log.clear();
    pc.Shoot(index);
    pc.PowerAttack(index);
    // One entry is expected from Shoot and one from PowerAttack. The log is emptied at the top of
    // each pass, so entries do not add up over the indexes.
    EXPECT_EQ(log.entries().size(), 2u) << index;
  }
  // After the loop the log holds just the entries of the last pass, which used index 7.
  EXPECT_TRUE(log.containsPrefix("Shoot: Robot has no slot 7"));
  EXPECT_TRUE(roots(scene(), "Shot").empty());
  EXPECT_FALSE(pc.inPowerAttack);
}

TEST_F(LauncherTest, AnEnemyLauncherAimsAtTheFormsMarkOrElseAtItsModel) {
  engine::Object& shot = shotTemplate(engine, "EnemyShot");
  ProjectileController& form = launcher(shotTemplate(engine, "Shot"));
  // The form stands 30 units along x and the tank's muzzle stays at the origin, so a target's
  // world position is also the direction to it. The mark at height 2 and the model at height 5 lie
  // more than 5 degrees apart as seen from the muzzle, enough for the 0.9999 bound to tell them
  // apart.
  form.transform().setPosition({30.0f, 0.0f, 0.0f});
  engine::Object& mark = make("ShootMeAt", &form.object());
  mark.transform().setLocalPosition({0.0f, 2.0f, 0.0f});
  form.ShootMeAt = mark;
  static const auto cube = std::make_shared<const engine::Mesh>(engine::Mesh::box({1.0f, 1.0f, 1.0f}));
  engine::Object& model = make("Model", &form.object());
  model.transform().setLocalPosition({0.0f, 5.0f, 0.0f});
  model.addComponent<engine::MeshRenderer>(cube, nullptr);

  engine::Object& tank = make("Tank");
  tank.setActive(false);
  auto& gun = tank.addComponent<ProjectileController>();
  // The launcher's own tag setting decides which side it shoots for; the tank object itself is
  // left untagged.
  gun.ShooterTag = "Enemy";
  engine::Object& muzzle = make("Muzzle", &tank);
  myProjectile slot;
  slot.template_ = shot;
  slot.spawnPoints = {muzzle};
  gun.projectiles = {slot};
  tank.setActive(true);
  frames(1);

  gun.Shoot(0);
  EXPECT_TRUE(log.contains("shoot at me"));
  EXPECT_GT(glm::dot(muzzle.transform().forward(), glm::normalize(mark.transform().position())), 0.9999f);

  // With the mark cleared the model is the next choice. The check reads the muzzle's own
  // direction, so the launcher is expected to turn the muzzle and not just the shot.
  form.ShootMeAt = {};
  gun.Shoot(0);
  EXPECT_TRUE(log.contains("shoot rend"));
  EXPECT_GT(glm::dot(muzzle.transform().forward(), glm::normalize(model.transform().position())), 0.9999f);
  EXPECT_EQ(roots(scene(), "EnemyShot").size(), 2u);
}

class ProjectileTest : public mechshift::testing::EngineTest {
 protected:
  // `forward` may have any length except zero, since it is normalized here. The returned reference
  // is good only while the shot lives, so tests that let a shot end keep a handle to its object as
  // well.
  Projectile& fire(engine::Object& shot, glm::vec3 at, glm::vec3 forward = {0.0f, 0.0f, 1.0f}) {
    engine::Object& copy =
        engine::Templates::instantiate(shot, at, engine::Transform::lookRotation(glm::normalize(forward)));
    return *copy.getComponent<Projectile>();
  }
  engine::Object& enemy(glm::vec3 at) {
    engine::Object& e = make("Enemy");
    e.setTag("Enemy");
    e.transform().setPosition(at);
    return e;
  }
};

TEST_F(ProjectileTest, ASeekerTurnsOntoAMovingTarget) {
  engine::Object& target = enemy({10.0f, 0.0f, 20.0f});
  Projectile& shot = fire(shotTemplate(engine, "Missile", [&](Projectile& p) {
                            p.projectileType = ProjectileType::Seeker;
                            p.FollowSpecific = true;
                            p.SpecifitTarget = target;
                            p.seekRate = 3.0f;
                          }),
                          {0.0f, 0.0f, 0.0f});
  engine::Handle<engine::Object> missile(shot.object());
  float closest = 1e9f;
  // 150 frames are 2.5 s, in which the shot covers about 25 units at speed 10. The target starts
  // 22.4 units away and drifts 2 units per second along x, so the shot has just enough time to
  // arrive. The handle is tested before shot.ended(), because the reference may no longer be used
  // once the object is gone.
  for (int i = 0; i < 150 && missile && !shot.ended(); ++i) {
    target.transform().setPosition(target.transform().position() + glm::vec3(2.0f / 60.0f, 0.0f, 0.0f));
    frames(1);
    // The frame just run may have removed the missile, so the handle is tested again before its
    // position is read.
    if (missile) closest = std::min(closest, glm::distance(missile->transform().position(), target.transform().position()));
  }
  // Flown straight it would pass the target 10 units to the side; seeking brings it to the target.
  EXPECT_LT(closest, 1.5f);
}

TEST_F(ProjectileTest, AnOrphanedSeekerFliesOnStraight) {
  engine::Object& target = enemy({0.0f, 0.0f, 40.0f});
  Projectile& shot = fire(shotTemplate(engine, "Missile", [&](Projectile& p) {
                            p.projectileType = ProjectileType::Seeker;
                            p.FollowSpecific = true;
                            p.SpecifitTarget = target;
                            p.targetListUpdateRate = 0.25f;
                          }),
                          {300.0f, 0.0f, 0.0f}, {0.3f, 0.0f, 1.0f});
  frames(5);
  engine::Object::destroy(&target);
  frames(1);
  // The heading is recorded a frame after the target's removal, so a last turn toward the old
  // target is not counted as a change of course.
  glm::vec3 heading = shot.transform().forward();
  // 90 frames are 1.5 s, about six refreshes at a rate of 0.25 s. Searching again and again
  // without finding an enemy must not bend the path by more than about a quarter of a degree.
  frames(90);
  EXPECT_GT(glm::dot(shot.transform().forward(), heading), 0.99999f);
  EXPECT_FALSE(shot.FollowSpecific);
  EXPECT_TRUE(shot.enemyList.empty());

  // A new enemy tagged for seeking is taken up at the next refresh.
  engine::Object& other = enemy(shot.transform().position() + glm::vec3(-20.0f, 0.0f, 10.0f));
  // Half a second covers two refresh intervals, so the new enemy is found and some time is left to
  // turn toward it.
  frames(30);
  glm::vec3 toOther = glm::normalize(other.transform().position() - shot.transform().position());
  // Both headings are compared with the same bearing, so the check passes only if the shot has
  // turned toward the new enemy since the first one was lost.
  EXPECT_GT(glm::dot(shot.transform().forward(), toOther), glm::dot(heading, toOther));
}

TEST_F(ProjectileTest, TheEndLeavesTheExplosionAndTheClusterAndRemovesTheShot) {
  engine::Object& blast = engine.templates().add("Blast", [](engine::Object&) {});
  engine::Object& bomblet = engine.templates().add("Bomblet", [](engine::Object&) {});
  struct Case {
    bool hits;
    ProjectileType type;
    int count;
    std::size_t bomblets;
  };
  // On a cluster bomb a count of n leaves n + 1 bomblets: 6 gives 7 and 0 still gives 1, while -1
  // gives none. The last case shows that another type leaves none, whatever its count. Hits and
  // expiries are mixed so that both ways of ending are covered.
  const Case cases[] = {{true, ProjectileType::ClusterBomb, 6, 7},
                        {false, ProjectileType::ClusterBomb, 0, 1},
                        {true, ProjectileType::ClusterBomb, -1, 0},
                        {false, ProjectileType::Standard, 6, 0}};
  engine::Object& wall = make("Wall");
  wall.transform().setPosition({0.0f, 0.0f, 5.0f});
  // The box is 1 unit deep around z = 5, so its near face is at z = 4.5, where the explosion is
  // expected.
  wall.addComponent<engine::BoxCollider>().setSize({10.0f, 10.0f, 1.0f});
  for (const Case& c : cases) {
    engine::Object& shot = shotTemplate(engine, "Bomb", [&](Projectile& p) {
      p.projectileType = c.type;
      p.clusterBombNum = c.count;
      p.explosion = blast;
      p.clusterBomb = bomblet;
      // A shot meant to expire flies backward for 0.2 s at speed 10 and ends near z = -2. One
      // meant to hit needs about 0.45 s to reach the wall, far below its lifetime of 30 s. The 60
      // frames that follow are enough for both.
      p.lifetime = c.hits ? 30.0f : 0.2f;
    });
    // Aimed at the wall, or away from it when the shot is to end by its lifetime.
    Projectile& fired = fire(shot, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, c.hits ? 1.0f : -1.0f});
    engine::Handle<engine::Object> alive(fired.object());
    frames(60);
    EXPECT_FALSE(alive);
    std::vector<engine::Object*> left = roots(scene(), "Blast");
    if (c.hits) {
      // After a hit the explosion belongs to the object that was struck, so it is a child of the
      // wall and not a root. After an expiry there is nothing to attach to and it stays a root.
      ASSERT_EQ(wall.childCount(), 1u);
      engine::Object& explosion = wall.child(0);
      EXPECT_EQ(explosion.name(), "Blast");
      EXPECT_NEAR(explosion.transform().position().z, 4.5f, 0.2f);
      EXPECT_TRUE(left.empty());
      engine::Object::destroy(&explosion);
    } else {
      ASSERT_EQ(left.size(), 1u);
      EXPECT_NEAR(left[0]->transform().position().z, -2.0f, 0.3f);
      engine::Object::destroy(left[0]);
    }
    std::vector<engine::Object*> spawned = roots(scene(), "Bomblet");
    EXPECT_EQ(spawned.size(), c.bomblets);
    // Leftovers are removed and given a frame to go, so that the next case counts its explosions
    // and bomblets from zero.
    for (engine::Object* b : spawned) engine::Object::destroy(b);
    frames(1);
  }
}

// Firing along x instead of the default z shows that the launch follows the copy's own rotation
// and not a fixed world axis.
TEST_F(ProjectileTest, AnInitialForceLaunchesTheBodyAlongItsForwardAxis) {
  Projectile& shot = fire(shotTemplate(engine, "Shell", [](Projectile& p) { p.initialForce = 500.0f; }),
                          {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
  frames(30);
  glm::vec3 at = shot.transform().position();
  EXPECT_GT(at.x, 2.0f);
  EXPECT_NEAR(at.z, 0.0f, 1e-3f);
}

// A level with the robot carrying a launcher: slot 0 main fire, slot 1 the missile with a recharge
// indicator under the missile button, slot 2 the power attack with the form's prepared object.
class AttackLevelTest : public mechshift::testing::LevelTest {
 protected:
  // The input system is shared by the whole process, so a key still held at the end would press
  // itself in the next test. Doing this in the destructor also covers a test that leaves early on
  // a failed ASSERT.
  ~AttackLevelTest() override { engine::InputSystem::get().releaseAll(); }

  // The controller has triggers but no states or transitions, so nothing here uses a trigger up
  // and the tests can read it back with getBool.
  static std::shared_ptr<engine::AnimatorController> robotController() {
    auto c = std::make_shared<engine::AnimatorController>("RobotAttacks");
    c->addTrigger("Missile");
    c->addTrigger("Power");
    c->addTrigger("Hit");
    c->addTrigger("Dead");
    return c;
  }

  // Fills in the pointers of this class, so it comes first in each test. Components are added
  // while the level is being set up, and the game is started only after that, once the slots are
  // complete.
  void play(bool vehicle = false) {
    playLevel(1, [&](GameManager& m, engine::Scene& s) {
      engine::Object& robot = *m.Players[0].player;
      robot.setTag("Player");
      robot.getComponent<HealthController>()->isPlayer = true;
      robot.addComponent<engine::Animator>(robotController());
      pc = &robot.addComponent<ProjectileController>();
      attack = &robot.addComponent<MyAttackScript>();
      attack->isVehicle = vehicle;
      attack->resetAtk = 0.5f;
      engine::Object& shot = shotTemplate(engine, "Shot");
      engine::Object& muzzle = s.createObject("Muzzle", &robot);
      muzzle.transform().setLocalPosition({0.0f, 1.0f, 1.0f});
      myProjectile main;
      main.template_ = shot;
      main.spawnPoints = {muzzle};
      // Copied after the template and muzzle are set, so both weapons fire the same "Shot"
      // template and shots() counts them together.
      myProjectile missile = main;
      engine::Object& button = s.createObject("btnMissile");
      missileButton = &button.addComponent<engine::TouchButton>();
      missileButton->setKey(engine::KeyCode::H);
      missile.Fill_Image = s.createObject("Fill", &button).addComponent<engine::Image>();
      missile.resetTime = 2.0f;
      myProjectile power;
      // This slot makes no copy: its template is the robot's own inactive child, which is switched
      // on for the attack and put away again afterwards. It therefore adds nothing to shots().
      power.useActive = true;
      power.Fill_Image = s.createObject("PowerFill").addComponent<engine::Image>();
      power.resetTime = 5.0f;
      powerObject = &s.createObject("PowerBlast", &robot);
      powerObject->setActive(false);
      powerObject->transform().setLocalPosition({0.0f, 0.0f, 3.0f});
      power.template_ = *powerObject;
      pc->projectiles = {main, missile, power};
    });
    gm->onGameStart();
  }

  engine::Object& robot() { return *gm->Players[0].player; }
  std::size_t shots() { return roots(scene(), "Shot").size(); }

  ProjectileController* pc = nullptr;
  MyAttackScript* attack = nullptr;
  engine::TouchButton* missileButton = nullptr;
  engine::Object* powerObject = nullptr;
};

TEST_F(AttackLevelTest, PowerAttackHidesTheHudKeepsTheFormUnhurtAndRestoresBoth) {
  play();
  HealthController& health = *robot().getComponent<HealthController>();
  robot().transform().setPosition({5.0f, 0.0f, 0.0f});
  ASSERT_TRUE(gm->CanvasHUD->enabled());

  pc->Shoot(2);
  EXPECT_TRUE(pc->inPowerAttack);
  EXPECT_FALSE(gm->CanvasHUD->enabled());
  EXPECT_TRUE(powerObject->activeSelf());
  // The blast is detached when it goes off, so that it does not follow the form. It keeps its
  // world position, here x = 5.
  EXPECT_EQ(powerObject->parent(), nullptr);
  EXPECT_NEAR(powerObject->transform().position().x, 5.0f, 1e-4f);
  health.ApplyDamage(40);
  EXPECT_FLOAT_EQ(health.CurrentHealth, 100.0f);

  // The form moves on while the blast stays where it was let go.
  robot().transform().setPosition({-5.0f, 0.0f, 0.0f});
  pc->DeactiveAttack(2);
  EXPECT_FALSE(pc->inPowerAttack);
  EXPECT_TRUE(gm->CanvasHUD->enabled());
  EXPECT_FALSE(powerObject->activeSelf());
  EXPECT_EQ(powerObject->parent(), &robot());
  EXPECT_NEAR(powerObject->transform().localPosition().z, 3.0f, 1e-4f);
  EXPECT_TRUE(log.contains("deactivated"));
  health.ApplyDamage(40);
  // 100 - 40 = 60 shows that protection ended with the attack and that the hit taken during it was
  // dropped, not saved up.
  EXPECT_FLOAT_EQ(health.CurrentHealth, 60.0f);

  // While its own indicator refills the power attack is held back.
  EXPECT_LT(pc->projectiles[2].Fill_Image->fillAmount(), 1.0f);
  pc->Shoot(2);
  EXPECT_FALSE(powerObject->activeSelf());
  EXPECT_FALSE(pc->inPowerAttack);
}

// Reset_Attack is shared by the slots and is already set by the missile, so the power attack has
// to go by its own indicator instead.
TEST_F(AttackLevelTest, AMissileRechargingBesideItDoesNotHoldThePowerAttackBack) {
  play();
  pc->Shoot(1);
  ASSERT_TRUE(pc->Reset_Attack);
  pc->Shoot(2);
  EXPECT_TRUE(powerObject->activeSelf());
  EXPECT_TRUE(pc->inPowerAttack);
}

TEST_F(AttackLevelTest, APowerAttackEndingDuringTheLevelsEndLeavesTheHudHidden) {
  play();
  pc->Shoot(2);
  kill(3);
  ASSERT_TRUE(GameManager::levelUpInProgress);
  // Ending the attack normally brings the HUD back, but here the level's end has its own claim on
  // hiding it, and that one must win.
  pc->DeactiveAttack(2);
  EXPECT_FALSE(gm->CanvasHUD->enabled());
}

TEST_F(AttackLevelTest, AnAnimatedPowerAttackShowsItsGunAndGivesTheFormBackAtTheEnd) {
  play();
  auto& locomotion = *robot().getComponent<mechshift::BasicBehaviour>();
  engine::Object& gun = make("Gun", &robot());
  gun.setActive(false);
  pc->GunToBeActivated = gun;
  // Set by hand in place of the key press, which freezes the form when an attack animation starts.
  locomotion.FreezeMovement = true;
  // The event's number selects the step: 0 shows the gun and begins the attack, 1 hides it and
  // releases the form.
  robot().callOperation("ActivateGun", 0.0f);
  EXPECT_TRUE(gun.activeSelf());
  EXPECT_TRUE(pc->inPowerAttack);
  EXPECT_TRUE(locomotion.FreezeMovement);
  robot().callOperation("ActivateGun", 2.0f);  // no such step: nothing changes
  EXPECT_TRUE(gun.activeSelf());
  EXPECT_TRUE(pc->inPowerAttack);
  robot().callOperation("ActivateGun", 1.0f);
  EXPECT_FALSE(gun.activeSelf());
  EXPECT_FALSE(pc->inPowerAttack);
  EXPECT_FALSE(locomotion.FreezeMovement);
}

TEST_F(AttackLevelTest, HoldingKFiresOncePerCoolDownAndNotWhileStoppedOrDead) {
  play();
  auto& input = engine::InputSystem::get();
  input.setKey(engine::KeyCode::K, true);
  frames(1);
  EXPECT_EQ(shots(), 1u);
  // One shot every 0.5 s (30 frames): the second comes at 0.5 s, the third not before 1.0 s.
  gameSeconds(0.95);
  EXPECT_EQ(shots(), 2u);
  EXPECT_TRUE(attack->inAttack);

  gm->onPause();
  std::size_t before = shots();
  gameSeconds(2.0 * 0.00099);
  // K is still held. In running time 120 frames are 2 s, enough for four shots at one per 0.5 s,
  // so a cool-down that ran on during the pause would show.
  frames(120);
  EXPECT_EQ(shots(), before);
  gm->onResume();
  gameSeconds(0.6);
  EXPECT_GT(shots(), before);

  input.setKey(engine::KeyCode::K, false);
  // 40 frames outlast the 0.5 s cool-down, so a shot that fails to appear after the damage is held
  // back by death and not by the cool-down.
  frames(40);
  robot().getComponent<HealthController>()->ApplyDamage(1000);
  before = shots();
  input.setKey(engine::KeyCode::K, true);
  gameSeconds(1.0);
  EXPECT_EQ(shots(), before);
}

TEST_F(AttackLevelTest, HOnTheHumanoidStartsTheMissileAnimationAndBlocksItsButton) {
  play();
  auto& input = engine::InputSystem::get();
  input.setKey(engine::KeyCode::H, true);
  frames(1);
  EXPECT_TRUE(attack->Anim->getBool("Missile"));
  EXPECT_TRUE(robot().getComponent<mechshift::BasicBehaviour>()->FreezeMovement);
  EXPECT_TRUE(pc->inPowerAttack);
  EXPECT_FALSE(missileButton->pressBindingEnabled());
  // On the humanoid the key only starts the animation. The missile leaves when the animation's
  // event calls Shoot, with the slot number as its argument.
  EXPECT_EQ(shots(), 0u);
  // The animation's event fires the missile; its recharge gives the button back.
  robot().callOperation("Shoot", 1.0f);
  EXPECT_EQ(shots(), 1u);
  gameSeconds(2.1);
  EXPECT_TRUE(missileButton->pressBindingEnabled());

  input.setKey(engine::KeyCode::H, false);
  input.setKey(engine::KeyCode::P, true);
  frames(1);
  EXPECT_TRUE(attack->Anim->getBool("Power"));
}

TEST_F(AttackLevelTest, HOnAVehicleFiresTheSecondWeaponAndPDoesNothing) {
  play(true);
  auto& input = engine::InputSystem::get();
  input.setKey(engine::KeyCode::H, true);
  // Both keys go down in the same frame, so a count of one shows that P neither fires nor starts
  // an animation on a vehicle.
  input.setKey(engine::KeyCode::P, true);
  frames(1);
  EXPECT_EQ(shots(), 1u);
  EXPECT_FALSE(missileButton->pressBindingEnabled());
  EXPECT_FALSE(attack->Anim->getBool("Missile"));
  EXPECT_FALSE(attack->Anim->getBool("Power"));
  EXPECT_FALSE(pc->inPowerAttack);

  // The keyboard's H is held back with the recharging button, and works again once it is full.
  input.setKey(engine::KeyCode::H, false);
  // A frame with the key up makes the next press a new one, so the missing shot is due to the
  // recharge and not to the key having been held.
  frames(1);
  input.setKey(engine::KeyCode::H, true);
  frames(1);
  EXPECT_EQ(shots(), 1u);
  input.setKey(engine::KeyCode::H, false);
  gameSeconds(2.1);
  ASSERT_TRUE(missileButton->pressBindingEnabled());
  input.setKey(engine::KeyCode::H, true);
  frames(1);
  EXPECT_EQ(shots(), 2u);
}

TEST_F(AttackLevelTest, ARangeAttackEventFiresFromItsSpawnPoint) {
  play();
  // Borrows slot 0's muzzle and template, so its shot is counted by shots(). Exactly one shot
  // means the launcher did not answer the event as well.
  auto& range = robot().addComponent<mechshift::RangeAttackController>();
  range.spawnPoint = pc->projectiles[0].spawnPoints[0];
  range.projectileTemplate = pc->projectiles[0].template_;
  robot().callOperation("RangeAttack");
  ASSERT_EQ(shots(), 1u);
  EXPECT_NEAR(glm::distance(roots(scene(), "Shot")[0]->transform().position(),
                            range.spawnPoint->transform().position()),
              0.0f, 1e-4f);
}

}  // namespace
