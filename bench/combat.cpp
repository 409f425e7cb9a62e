// Cost of the fight: engine frames with a number of live projectiles (half bullets carried by the
// projectile mover, half seeking missiles on physics bodies), and frames of the level scene with level 1
// being fought by the robot's own controls.
// The counters are per frame (the library prints them in seconds with an "s" suffix); heap allocations
// are counted over the timed frames.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiInput.h"
#include "game/levelplay/GameManager.h"
#include "game/player/DamageController.h"
#include "game/player/Projectile.h"
#include "game/player/ProjectileMover.h"
#include "game/scenes/GameScenes.h"

namespace {

void frameCounter(benchmark::State& state, long long allocationsBefore) {
  state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = static_cast<double>(bench::allocations.load() - allocationsBefore) /
                                       static_cast<double>(state.iterations());
}

// A floor, ten enemies off to the side for the seekers to weigh up, and `count` shots fanned out upward
// so none of them ends during the run.
void BM_LiveProjectiles(benchmark::State& state) {
  engine::Engine engine;
  engine::Scene& scene = engine.scenes().createScene("Bench");
  engine::Object& floor = scene.createObject("Floor");
  floor.transform().setPosition({0.0f, -0.5f, 0.0f});
  floor.addComponent<engine::BoxCollider>().setSize({400.0f, 1.0f, 400.0f});
  for (int i = 0; i < 10; ++i) {
    engine::Object& enemy = scene.createObject("Enemy");
    enemy.setTag("Enemy");
    enemy.transform().setPosition({-100.0f + 20.0f * i, 1.0f, 150.0f});
    enemy.addComponent<engine::BoxCollider>().setSize({1.0f, 2.0f, 1.0f});
  }
  engine::Object& bullet = engine.templates().add("Bullet", [](engine::Object& root) {
    root.setTag(mechshift::ProjectileMover::kBulletTag);
    root.addComponent<mechshift::ProjectileMover>().speed = 60.0f;
    root.addComponent<mechshift::DamageController>().AutoDestructTime = 1e6f;
  });
  engine::Object& missile = engine.templates().add("Missile", [](engine::Object& root) {
    root.setTag(mechshift::ProjectileMover::kBulletTag);
    root.addComponent<engine::SphereCollider>().setRadius(0.2f);
    root.addComponent<engine::Rigidbody>().setUseGravity(false);
    auto& shot = root.addComponent<mechshift::Projectile>();
    shot.projectileType = mechshift::ProjectileType::Seeker;
    shot.initialForce = 0.0f;
    shot.speed = 25.0f;
    shot.lifetime = 1e6f;
    shot.seekRate = 0.01f;
    shot.targetListUpdateRate = 0.5f;
  });
  const auto count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    float yaw = 360.0f * static_cast<float>(i) / static_cast<float>(count);
    glm::quat aim = engine::Transform::fromEuler({-60.0f, yaw, 0.0f});
    // Far enough apart that the missiles' bodies never touch each other.
    glm::vec3 at = aim * glm::vec3(0.0f, 0.0f, 40.0f) + glm::vec3(0.0f, 2.0f, 0.0f);
    engine::Templates::instantiate(i % 2 ? missile : bullet, at, aim);
  }
  engine.runFrames(2);
  const long long allocationsBefore = bench::allocations.load();
  for (auto _ : state) engine.step();
  frameCounter(state, allocationsBefore);
  state.counters["live"] = static_cast<double>(engine::Find::objectsOfType<mechshift::ProjectileMover>().size() +
                                               engine::Find::objectsOfType<mechshift::Projectile>().size());
}
BENCHMARK(BM_LiveProjectiles)->Arg(0)->Arg(200)->Iterations(600)->Unit(benchmark::kMicrosecond);

// Level 1 after its instruction is confirmed: standing idle (0), or fighting (1): the robot firing its
// main weapon the whole time and a missile every four seconds, walking toward the robots.
void BM_LevelOneFight(benchmark::State& state) {
  engine::Engine engine;
  engine::Prefs::close();
  engine::Prefs::setInt("Tutorial", 1);
  engine::Prefs::setInt("CurrentLevel", 1);
  mechshift::registerGameScenes(engine);
  engine.scenes().loadSceneNow("MainScene");
  engine.runFrames(2);
  if (engine::Object* ok = engine::UiInput::findObject("btnOk"))
    if (auto* button = ok->getComponent<engine::Button>()) engine::UiInput::click(*button);
  engine.runFrames(60);
  auto& input = engine::InputSystem::get();
  const bool fight = state.range(0) != 0;
  input.setKey(engine::KeyCode::K, fight);
  input.setAxis("Vertical", fight ? 0.5f : 0.0f);
  long frame = 0;
  const long long allocationsBefore = bench::allocations.load();
  for (auto _ : state) {
    input.setKey(engine::KeyCode::H, fight && ++frame % 240 == 0);
    engine.step();
  }
  frameCounter(state, allocationsBefore);
  input.releaseAll();
  // What the fight had come to by the end: enemies still standing, and whether the form fell.
  state.counters["enemies_left"] = static_cast<double>(engine::Find::allWithTag("Enemy").size());
  state.counters["level_failed"] = mechshift::GameManager::levelFailInProgress ? 1.0 : 0.0;
}
BENCHMARK(BM_LevelOneFight)->Arg(0)->Arg(1)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
