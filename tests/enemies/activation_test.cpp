/*
 * Tests the two ways enemies come into a level: switched on one by one by a timer, or spawned from
 * a template when the level wakes. A small component, Arrival, notes the game time whenever its
 * object is enabled, and the timer tests read those notes from one shared list to check order and
 * spacing. The activator's counter i and its StopEnemies flag tell how far it has got. Tests that
 * switch enemies on by hand clear the list first, so that only the activator's work is counted.
 */
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "game/enemies/ActiveEnemyAfterTime.h"
#include "game/enemies/EnemySpawn.h"
#include "tests/support/EngineFixture.h"

namespace {

using mechshift::ActiveEnemyAfterTime;
using mechshift::EnemySpawn;

// Notes the game time at which its enemy came on.
struct Arrival : engine::Component {
  // Stays null on the spawned Tank, whose template sets no list; onEnable then only fills `at`.
  std::vector<double>* log = nullptr;
  double at = -1.0;
  bool woken = false;
  void awake() override { woken = true; }
  // Runs again whenever the object is switched back on, so one enemy can add several entries.
  void onEnable() override {
    at = engine::Time::time();
    if (log) log->push_back(at);
  }
};

class ActivationTest : public mechshift::testing::EngineTest {
 protected:
  // The list is set after the component is added and the object is then switched off, so making an
  // enemy leaves no entry.
  engine::Object& enemy(const std::string& name) {
    engine::Object& e = make(name);
    e.addComponent<Arrival>().log = &arrivals;
    e.setActive(false);
    return e;
  }

  ActiveEnemyAfterTime& activator(int enemies, bool random, float interval = 1.0f) {
    auto& a = make("Activator").addComponent<ActiveEnemyAfterTime>();
    a.RandomEnemy = random;
    a.Activetime = interval;
    for (int k = 0; k < enemies; ++k) a.Enemy.emplace_back(enemy("Enemy" + std::to_string(k)));
    return a;
  }

  std::vector<double> arrivals;
};

TEST_F(ActivationTest, DefaultsMatchTheDesignerSettings) {
  ActiveEnemyAfterTime a;
  EXPECT_FLOAT_EQ(a.Activetime, 2.0f);
  EXPECT_FALSE(a.RandomEnemy);
  EXPECT_TRUE(a.Enemy.empty());
  EXPECT_EQ(a.i, 0);
  EXPECT_FALSE(a.StopEnemies);
}

TEST_F(ActivationTest, InOrderOneEnemyPerIntervalThenStops) {
  auto& a = activator(3, false, 2.0f);
  seconds(1.9);
  EXPECT_TRUE(arrivals.empty());
  seconds(3.0);  // about 4.9 s in: two intervals have passed
  ASSERT_EQ(arrivals.size(), 2u);
  EXPECT_TRUE(a.Enemy[0]->activeSelf());
  EXPECT_TRUE(a.Enemy[1]->activeSelf());
  EXPECT_FALSE(a.Enemy[2]->activeSelf());
  // The tolerances are counted in frames of 1/60 s: about 0.042 s for the first arrival and 0.025
  // s for the gap.
  EXPECT_NEAR(arrivals[0], 2.0, 2.5 / 60.0);
  EXPECT_NEAR(arrivals[1] - arrivals[0], 2.0, 1.5 / 60.0);
  EXPECT_FALSE(a.StopEnemies);
  seconds(1.2);
  EXPECT_EQ(arrivals.size(), 3u);
  EXPECT_EQ(a.i, 3);
  EXPECT_TRUE(a.StopEnemies);
  EXPECT_FALSE(a.temp);
  // Stopped means stopped: an enemy switched off again is left alone.
  a.Enemy[0]->setActive(false);
  seconds(5.0);
  EXPECT_FALSE(a.Enemy[0]->activeSelf());
  EXPECT_EQ(a.i, 3);
}

// The list holds a destroyed enemy, one already on and one still off. The counter i moves on by
// turns and not by arrivals, so it reads 2 before anything has been switched on.
TEST_F(ActivationTest, InOrderMissingAndActiveEntriesStillUseTheirTurn) {
  auto& a = activator(0, false, 1.0f);
  engine::Object& gone = enemy("Gone");
  engine::Object& already = enemy("Already");
  engine::Object& last = enemy("Last");
  a.Enemy = {engine::Handle<engine::Object>(gone), engine::Handle<engine::Object>(already),
             engine::Handle<engine::Object>(last)};
  already.setActive(true);
  // Switching `already` on by hand has just logged an arrival.
  arrivals.clear();
  engine::Object::destroy(&gone);
  frames(1);
  ASSERT_FALSE(a.Enemy[0]);
  seconds(2.05);  // the missing entry's turn, then the active one's
  EXPECT_EQ(a.i, 2);
  EXPECT_TRUE(arrivals.empty());
  EXPECT_FALSE(last.activeSelf());
  seconds(1.0);
  EXPECT_TRUE(last.activeSelf());
  EXPECT_EQ(arrivals.size(), 1u);
  EXPECT_TRUE(a.StopEnemies);
}

// The only turn comes at 0.5 s: nothing is decided at 0.45 s, and at 0.55 s the activator has
// stopped with i still 0.
TEST_F(ActivationTest, EmptyListIsDoneAtTheFirstTurnInEitherMode) {
  for (bool random : {false, true}) {
    auto& a = activator(0, random, 0.5f);
    seconds(0.45);
    EXPECT_FALSE(a.StopEnemies) << "random " << random;
    seconds(0.1);
    EXPECT_TRUE(a.StopEnemies) << "random " << random;
    EXPECT_EQ(a.i, 0);
  }
}

TEST_F(ActivationTest, AtRandomEveryEnemyComesOnOnceAtLeastAnIntervalApart) {
  for (std::uint64_t seed : {1u, 7u, 42u, 1234u}) {
    engine::Random::seed(seed);
    arrivals.clear();
    auto& a = activator(3, true, 1.0f);
    // A random pick can land on an enemy that is already on and waste its turn, so three enemies
    // may need far more than 3 s.
    seconds(60.0);
    EXPECT_TRUE(a.StopEnemies) << "seed " << seed;
    EXPECT_EQ(a.i, 3);
    ASSERT_EQ(arrivals.size(), 3u) << "seed " << seed;
    for (auto& e : a.Enemy) EXPECT_TRUE(e->activeSelf());
    // Only a lower bound holds here, since wasted turns stretch the gaps to several intervals.
    EXPECT_GE(arrivals[0], 1.0 - 1e-6);
    for (std::size_t k = 1; k < arrivals.size(); ++k) EXPECT_GE(arrivals[k] - arrivals[k - 1], 1.0 - 1e-6);
    // The next seed builds its own activator and enemies, so these must be gone first.
    engine::Object::destroy(&a.object());
    for (auto& e : a.Enemy) engine::Object::destroy(e.get());
    frames(1);
  }
}

// With both enemies on, ten seconds of turns leave i at 0. Once one is off, a later pick switches
// it on and i becomes 1; from then on each pick hits an active enemy again, so i cannot reach the
// 2 that would stop the activator.
TEST_F(ActivationTest, AtRandomAPickOfAnActiveEnemyWastesTheTurn) {
  engine::Random::seed(3);
  auto& a = activator(2, true, 1.0f);
  a.Enemy[0]->setActive(true);
  a.Enemy[1]->setActive(true);
  arrivals.clear();
  seconds(10.0);
  EXPECT_EQ(a.i, 0);
  EXPECT_FALSE(a.StopEnemies);
  a.Enemy[1]->setActive(false);
  seconds(30.0);
  EXPECT_EQ(a.i, 1);
  EXPECT_TRUE(a.Enemy[1]->activeSelf());
  EXPECT_FALSE(a.StopEnemies);  // only one of two turns counted
}

class SpawnTest : public mechshift::testing::EngineTest {
 protected:
  void SetUp() override {
    engine.templates().add("Tank", [](engine::Object& root) {
      root.addComponent<Arrival>();
      root.scene().createObject("Turret", &root).transform().setLocalPosition({0.0f, 2.0f, 0.0f});
    });
  }
};

TEST_F(SpawnTest, SpawnsTheTemplateWhereItStandsAsTheLevelWakes) {
  const glm::quat facing = engine::Transform::fromEuler({0.0f, 90.0f, 0.0f});
  engine::Scene& level = engine.scenes().createScene("Level", [&](engine::Scene& scene) {
    engine::Object& spawner = scene.createObject("Spawner");
    spawner.transform().setPosition({5.0f, 1.0f, -3.0f});
    spawner.transform().setRotation(facing);
    spawner.addComponent<EnemySpawn>().templateToSpawn = engine.templates().find("Tank");
  });
  // No frame has run since createScene returned, so finding the tank here shows that it was
  // spawned during the waking itself.
  engine::Object* tank = nullptr;
  for (std::size_t k = 0; k < level.rootCount(); ++k)
    if (level.root(k).name() == "Tank") tank = &level.root(k);
  ASSERT_NE(tank, nullptr);
  EXPECT_TRUE(tank->getComponent<Arrival>()->woken);
  EXPECT_NEAR(glm::distance(tank->transform().position(), glm::vec3(5.0f, 1.0f, -3.0f)), 0.0f, 1e-5f);
  // A quaternion and its negative are the same rotation, hence the absolute value of the dot
  // product.
  EXPECT_NEAR(std::abs(glm::dot(tank->transform().rotation(), facing)), 1.0f, 1e-5f);
  // The spawner's height of 1 plus the turret's local 2; a turn about the vertical axis leaves
  // that height alone.
  EXPECT_NEAR(tank->find("Turret")->transform().position().y, 3.0f, 1e-5f);
  frames(3);
  int tanks = 0;
  for (std::size_t k = 0; k < level.rootCount(); ++k) tanks += level.root(k).name() == "Tank";
  EXPECT_EQ(tanks, 1);  // once, on waking only
}

TEST_F(SpawnTest, WithoutATemplateNothingIsSpawned) {
  auto& spawner = make("Spawner");
  // Off while the component is added, so that switching it on below is what wakes the spawner. The
  // root count taken in between already includes the spawner.
  spawner.setActive(false);
  spawner.addComponent<EnemySpawn>();
  const std::size_t before = scene().rootCount();
  spawner.setActive(true);
  frames(1);
  EXPECT_EQ(scene().rootCount(), before);
  EXPECT_TRUE(log.entries().empty());
}

}  // namespace
