// Cost of a level frame (logic, physics, navigation; no drawing) with many enemies at work: half of them
// walkers chasing the player, half armed cars patrolling their loops. The enemies stand at the same
// density whatever their number, so a frame should cost in proportion to it.
// The counters are per frame (the library prints them in seconds with an "s" suffix); allocations are
// counted over the timed frames and shared out over the enemies.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

// Under callgrind (--instr-atstart=no) only the frames after set-up are simulated, and the timed ones are
// dumped on their own; a 10,000-enemy set-up would otherwise take the simulator most of an hour.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

#include "bench/AllocationCounter.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/AIController.h"
#include "game/enemies/WaypointPatrol.h"
#include "game/player/HealthController.h"
#include "game/scenes/EnemyTemplates.h"

namespace {

using mechshift::enemyTemplates::Kind;

constexpr float kSpacing = 12.0f;

void BM_LevelFrameWithEnemies(benchmark::State& state) {
  engine::Engine engine;
  engine::Scene& scene = engine.scenes().createScene("Bench");
  const int count = static_cast<int>(state.range(0));
  const float reach = kSpacing * std::sqrt(static_cast<float>(count)) * 0.6f + 30.0f;
  engine::Object& floor = scene.createObject("Floor");
  auto& slab = floor.addComponent<engine::BoxCollider>();
  slab.setSize({2.0f * reach + 40.0f, 1.0f, 2.0f * reach + 40.0f});
  slab.setCenter({0.0f, -0.5f, 0.0f});

  engine::Object& player = scene.createObject("Robot");
  player.setTag("Player");
  auto& body = player.addComponent<engine::CapsuleCollider>();
  body.setHeight(1.8f);
  body.setCenter({0.0f, 0.9f, 0.0f});
  player.addComponent<engine::Rigidbody>().setIsKinematic(true);
  // It takes every blow and never dies, so the fight goes on for the whole run.
  auto& health = player.addComponent<mechshift::HealthController>();
  health.MaxHealth = 1e12f;

  mechshift::enemyTemplates::registerAll(engine.templates());
  const engine::Object* walker = engine.templates().find(mechshift::enemyTemplates::templateName(Kind::Robot));
  const engine::Object* car = engine.templates().find(mechshift::enemyTemplates::templateName(Kind::Car));
  std::vector<mechshift::AIController*> chasers;
  // A sunflower spiral keeps the spacing even out to the rim.
  for (int i = 0; i < count; ++i) {
    float r = kSpacing * std::sqrt(static_cast<float>(i) + 4.0f) * 0.6f;
    float a = 2.39996323f * static_cast<float>(i);
    glm::vec3 at(r * std::cos(a), 0.0f, r * std::sin(a));
    if (i % 2 == 0) {
      engine::Object& e = engine::Templates::instantiate(*walker, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      chasers.push_back(e.getComponent<mechshift::AIController>());
    } else {
      engine::Object& e = engine::Templates::instantiate(*car, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      auto* patrol = e.getComponent<mechshift::WaypointPatrol>();
      patrol->waypoints = {at + glm::vec3(8.0f, 0.0f, 0.0f), at + glm::vec3(8.0f, 0.0f, 8.0f), at};
    }
  }
  engine.runFrames(2);
  for (auto* ai : chasers) ai->PassTransform(player.transform());
  // The frames before the timed ones also fill the simulated caches.
  CALLGRIND_START_INSTRUMENTATION;
  // Past the first contacts of every detection sphere.
  engine.runFrames(30);
  const long long allocationsBefore = bench::allocations.load();
  CALLGRIND_ZERO_STATS;
  for (auto _ : state) engine.step();
  CALLGRIND_DUMP_STATS_AT("timed frames");
  CALLGRIND_STOP_INSTRUMENTATION;
  const double frames = static_cast<double>(state.iterations());
  const double allocationsPerFrame = static_cast<double>(bench::allocations.load() - allocationsBefore) / frames;
  state.counters["allocs_per_frame"] = allocationsPerFrame;
  state.counters["allocs_per_enemy_frame"] = allocationsPerFrame / static_cast<double>(count);
  state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  int chasing = 0;
  for (auto* ai : chasers) chasing += ai->state == mechshift::AIController::kChasing;
  state.counters["chasing"] = chasing;
}
BENCHMARK(BM_LevelFrameWithEnemies)->Arg(10)->Arg(100)->Arg(1000)->Iterations(600)->Unit(benchmark::kMicrosecond);
// A tenth of the frames: its set-up alone takes most of a minute, and 60 frames already vary less than the
// machine does.
BENCHMARK(BM_LevelFrameWithEnemies)->Arg(10000)->Iterations(60)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
