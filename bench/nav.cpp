// Navigation over a 200 x 200 town: a floor with a grid of box buildings and streets between them.
// Counters are seconds per item (per agent and frame, per path query), and heap allocations per agent
// and frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/nav/SceneNavGeometry.h"
#include "engine/physics/BoxCollider.h"

namespace {

constexpr float kTownSize = 200.0f;
constexpr float kBlock = 20.0f;     // one building and its street
constexpr float kBuilding = 12.0f;  // streets are 8 wide

void buildTown(engine::Scene& scene) {
  engine::Object& floor = scene.createObject("floor");
  floor.transform().setPosition({0, -0.5f, 0});
  floor.addComponent<engine::BoxCollider>().setSize({kTownSize, 1, kTownSize});
  const int blocks = static_cast<int>(kTownSize / kBlock);
  for (int x = 0; x < blocks; ++x) {
    for (int z = 0; z < blocks; ++z) {
      engine::Object& b = scene.createObject("building");
      const float height = 8.0f + 4.0f * ((x * 7 + z * 3) % 4);
      b.transform().setPosition(
          {-kTownSize / 2 + kBlock * (x + 0.5f), height / 2, -kTownSize / 2 + kBlock * (z + 0.5f)});
      b.addComponent<engine::BoxCollider>().setSize({kBuilding, height, kBuilding});
    }
  }
}

// A point in the middle of a street (on a line between two rows of buildings).
glm::vec3 streetPoint(std::mt19937& rng) {
  std::uniform_real_distribution<float> along(-kTownSize / 2 + 2, kTownSize / 2 - 2);
  std::uniform_int_distribution<int> line(0, static_cast<int>(kTownSize / kBlock) - 1);
  const float street = -kTownSize / 2 + kBlock * line(rng);
  const float other = along(rng);
  if (rng() & 1) return {street, 0, other};
  return {other, 0, street};
}

// The argument is the number of threads the tiles are built on (0: as many as the builder takes by
// default). Wall time: the tiles of one build are spread over the threads, which share one processor when
// the run is pinned to one.
void BM_NavTownBuild(benchmark::State& state) {
  engine::Engine engine;
  engine::Scene& scene = engine.scenes().createScene("Town", buildTown);
  engine::NavMeshGeometry geometry = engine::SceneNavGeometry::collect(scene);
  const auto threads =
      state.range(0) > 0 ? static_cast<unsigned>(state.range(0)) : engine::NavMeshBuilder::defaultThreads();
  int polygons = 0;
  for (auto _ : state) {
    auto mesh = engine::NavMeshBuilder(engine::NavMeshBuildSettings{}, threads).build(geometry);
    polygons = mesh->polygonCount();
    benchmark::DoNotOptimize(mesh);
  }
  state.counters["polygons"] = polygons;
  state.counters["threads"] = threads;
}
BENCHMARK(BM_NavTownBuild)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NavPathQuery(benchmark::State& state) {
  engine::Engine engine;
  engine.scenes().createScene("Town", buildTown);
  std::mt19937 rng(7);
  std::vector<std::pair<glm::vec3, glm::vec3>> pairs;
  for (int i = 0; i < 256; ++i) pairs.emplace_back(streetPoint(rng), streetPoint(rng));
  engine::NavMesh::samplePosition({0, 0, 0}, 1.0f, -1);  // builds the mesh outside the timing
  std::size_t i = 0;
  std::size_t complete = 0, corners = 0;
  for (auto _ : state) {
    const auto& [from, to] = pairs[i++ % pairs.size()];
    engine::NavMeshPath path = engine::NavMesh::calculatePath(from, to, engine::NavMesh::kAllAreas);
    complete += path.status == engine::NavMeshPathStatus::Complete;
    corners += path.corners.size();
  }
  state.counters["per_query"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["complete_share"] = static_cast<double>(complete) / static_cast<double>(state.iterations());
  state.counters["corners"] = static_cast<double>(corners) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NavPathQuery);

// A short hop along one street: a straight line with no corner between its two ends.
void BM_NavShortPathQuery(benchmark::State& state) {
  engine::Engine engine;
  engine.scenes().createScene("Town", buildTown);
  std::mt19937 rng(3);
  std::vector<std::pair<glm::vec3, glm::vec3>> pairs;
  for (int i = 0; i < 256; ++i) {
    glm::vec3 from = streetPoint(rng);
    const bool alongZ = std::fmod(from.x + kTownSize / 2, kBlock) == 0.0f;
    glm::vec3 step = alongZ ? glm::vec3(0, 0, 6) : glm::vec3(6, 0, 0);
    if (glm::dot(from, step) > 0.0f) step = -step;  // towards the middle, so the hop stays in town
    pairs.emplace_back(from, from + step);
  }
  engine::NavMesh::samplePosition({0, 0, 0}, 1.0f, -1);
  std::size_t i = 0, corners = 0;
  for (auto _ : state) {
    const auto& [from, to] = pairs[i++ % pairs.size()];
    corners += engine::NavMesh::calculatePath(from, to, engine::NavMesh::kAllAreas).corners.size();
  }
  state.counters["per_query"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["corners"] = static_cast<double>(corners) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NavShortPathQuery);

// The wander of a walking enemy: the nearest mesh point within 75 units of a random point.
void BM_NavSamplePosition(benchmark::State& state) {
  engine::Engine engine;
  engine.scenes().createScene("Town", buildTown);
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> coordinate(-kTownSize / 2, kTownSize / 2);
  std::vector<glm::vec3> points;
  for (int i = 0; i < 256; ++i) points.emplace_back(coordinate(rng), coordinate(rng) * 0.05f, coordinate(rng));
  engine::NavMesh::samplePosition({0, 0, 0}, 1.0f, -1);
  std::size_t i = 0, found = 0;
  const float radius = static_cast<float>(state.range(0));
  for (auto _ : state) found += engine::NavMesh::samplePosition(points[i++ % points.size()], radius, 1).has_value();
  state.counters["per_query"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["found_share"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NavSamplePosition)->Arg(75);

void BM_NavAgents(benchmark::State& state) {
  engine::Engine engine;
  engine::Scene& scene = engine.scenes().createScene("Town", buildTown);
  std::mt19937 rng(11);
  const int count = static_cast<int>(state.range(0));
  std::vector<engine::NavMeshAgent*> agents;
  for (int i = 0; i < count; ++i) {
    engine::Object& o = scene.createObject("robot");
    o.transform().setPosition(streetPoint(rng));
    agents.push_back(&o.addComponent<engine::NavMeshAgent>());
  }
  engine.step();  // builds the mesh and places the agents
  for (auto* a : agents) a->setDestination(streetPoint(rng));
  long replans = 0;
  const long long allocationsBefore = bench::allocations.load();
  for (auto _ : state) {
    // Arrived agents pick a new destination, as wandering robots do; that planning is part of the cost.
    for (auto* a : agents)
      if (!a->hasPath()) {
        a->setDestination(streetPoint(rng));
        ++replans;
      }
    engine.step();
  }
  state.counters["per_agent_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["replans_per_frame"] = static_cast<double>(replans) / static_cast<double>(state.iterations());
  state.counters["allocs_per_agent_frame"] = static_cast<double>(bench::allocations.load() - allocationsBefore) /
                                             (static_cast<double>(state.iterations()) * count);
}
BENCHMARK(BM_NavAgents)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
