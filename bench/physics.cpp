// Cost of the physics layer: one simulation step with a thousand boxes falling and settling on a floor,
// and single ray casts into a town-sized field of static boxes.
// The counters are per item (the library prints them in seconds with an "s" suffix).
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletScene.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

void buildBoxPile(engine::Scene& scene) {
  engine::Object& floor = scene.createObject("Floor");
  floor.transform().setPosition({0.0f, -0.5f, 0.0f});
  floor.addComponent<engine::BoxCollider>().setSize({100.0f, 1.0f, 100.0f});
  std::mt19937 random(7);
  std::uniform_real_distribution<float> tilt(0.0f, 30.0f);
  // 25 x 20 columns of two boxes, close enough that they tumble onto each other.
  for (int layer = 0; layer < 2; ++layer)
    for (int x = 0; x < 25; ++x)
      for (int z = 0; z < 20; ++z) {
        engine::Object& box = scene.createObject("Box");
        box.transform().setPosition({(x - 12) * 1.3f, 1.0f + layer * 2.0f + (x + z) % 3 * 0.5f, (z - 10) * 1.3f});
        box.transform().setEulerAngles({tilt(random), tilt(random), tilt(random)});
        box.addComponent<engine::BoxCollider>();
        box.addComponent<engine::Rigidbody>();
      }
}

void stepCounter(benchmark::State& state) {
  state.counters["per_step"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The first five seconds after release: falling, piling up and coming to rest.
void BM_ThousandBoxesSettling(benchmark::State& state) {
  engine::Engine engine;
  buildBoxPile(engine.scenes().createScene("Bench"));
  auto& world = engine::PhysicsWorld::current();
  for (auto _ : state) world.physicsStep(engine::Time::kFixedDeltaTime);
  stepCounter(state);
  state.counters["contact_pairs"] = static_cast<double>(world.contactPairCount());
}
BENCHMARK(BM_ThousandBoxesSettling)->Iterations(250)->Unit(benchmark::kMillisecond);

// The same pile in a bare Bullet world with the settings ours gives it (shapes, margins, mass, damping,
// sleep speeds, friction as combined per contact, continuous collision, pool sizes, boxes filed ahead of
// their motion, resting objects' boxes left as they are), and nothing else: what the library itself costs,
// for the row above to be read against.
class PlainBulletPile {
 public:
  PlainBulletPile() {
    world_.setGravity(btVector3(0.0f, engine::PhysicsWorld::kDefaultGravity, 0.0f));
    world_.setForceUpdateAllAabbs(false);
    broadphase_.m_prediction = 0.1f;
    engine::Engine engine;
    engine::Scene& scene = engine.scenes().createScene("Poses");
    buildBoxPile(scene);
    for (std::size_t i = 0; i < scene.rootCount(); ++i) {
      const engine::Object& object = scene.root(i);
      const bool floor = object.name() == "Floor";
      const glm::vec3 half = floor ? glm::vec3(50.0f, 0.5f, 50.0f) : glm::vec3(0.5f);
      const glm::vec3 p = object.transform().position();
      const glm::quat q = object.transform().rotation();
      add(half, btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z)), floor ? 0.0f : 1.0f);
    }
  }
  ~PlainBulletPile() {
    for (auto& body : bodies_) world_.removeRigidBody(body.get());
  }
  void step() { world_.stepSimulation(engine::Time::kFixedDeltaTime, 0); }

 private:
  void add(glm::vec3 half, const btTransform& pose, float mass) {
    auto& shape = shapes_.emplace_back(std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z)));
    shape->setMargin(0.04f);
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
    auto& body = bodies_.emplace_back(std::make_unique<btRigidBody>(mass, nullptr, shape.get(), inertia));
    body->setWorldTransform(pose);
    // Bullet multiplies the two frictions; ours averages them (0.6 for these).
    body->setFriction(std::sqrt(0.6f));
    if (mass > 0.0f) {
      body->setDamping(0.0f, 1.0f - std::pow(1.0f + 0.05f * engine::Time::kFixedDeltaTime,
                                             -1.0f / engine::Time::kFixedDeltaTime));
      body->setSleepingThresholds(0.3f, 0.3f);
      // A quarter and 0.4 of the box's size, as ours sets them from its shape.
      body->setCcdMotionThreshold(0.25f);
      body->setCcdSweptSphereRadius(0.4f);
    }
    world_.addRigidBody(body.get());
  }

  btDefaultCollisionConfiguration configuration_{engine::detail::BulletScene::pools()};
  btCollisionDispatcher dispatcher_{&configuration_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
  std::vector<std::unique_ptr<btBoxShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

void BM_ThousandBoxesSettlingPlainBullet(benchmark::State& state) {
  PlainBulletPile pile;
  for (auto _ : state) pile.step();
  stepCounter(state);
}
BENCHMARK(BM_ThousandBoxesSettlingPlainBullet)->Iterations(250)->Unit(benchmark::kMillisecond);

void BM_ThousandBoxesAtRestPlainBullet(benchmark::State& state) {
  PlainBulletPile pile;
  for (int i = 0; i < 750; ++i) pile.step();
  for (auto _ : state) pile.step();
  stepCounter(state);
}
BENCHMARK(BM_ThousandBoxesAtRestPlainBullet)->Unit(benchmark::kMillisecond);

// Once the pile has settled (most bodies asleep).
void BM_ThousandBoxesAtRest(benchmark::State& state) {
  engine::Engine engine;
  buildBoxPile(engine.scenes().createScene("Bench"));
  auto& world = engine::PhysicsWorld::current();
  for (int i = 0; i < 750; ++i) world.physicsStep(engine::Time::kFixedDeltaTime);
  for (auto _ : state) world.physicsStep(engine::Time::kFixedDeltaTime);
  stepCounter(state);
}
BENCHMARK(BM_ThousandBoxesAtRest)->Unit(benchmark::kMillisecond);

// 10,000 rays from head height in random directions, up to 100 units, among 2,000 static boxes spread
// over a 200 x 200 town.
void BM_RaycastsAmongStaticBoxes(benchmark::State& state) {
  engine::Engine engine;
  engine::Scene& scene = engine.scenes().createScene("Bench");
  std::mt19937 random(11);
  std::uniform_real_distribution<float> ground(-100.0f, 100.0f), size(1.0f, 8.0f), unit(-1.0f, 1.0f);
  for (int i = 0; i < 2000; ++i) {
    engine::Object& box = scene.createObject("Building");
    glm::vec3 extent(size(random), size(random) * 2.0f, size(random));
    box.transform().setPosition({ground(random), extent.y * 0.5f, ground(random)});
    box.transform().setEulerAngles({0.0f, unit(random) * 180.0f, 0.0f});
    box.addComponent<engine::BoxCollider>().setSize(extent);
  }
  constexpr int kRays = 10000;
  std::vector<std::pair<glm::vec3, glm::vec3>> rays;
  for (int i = 0; i < kRays; ++i)
    rays.emplace_back(glm::vec3(ground(random), 1.7f, ground(random)),
                      glm::vec3(unit(random), unit(random) * 0.2f, unit(random)));
  engine.step();
  int hits = 0;
  for (auto _ : state) {
    for (const auto& [origin, direction] : rays) {
      engine::RaycastHit hit;
      hits += engine::Physics::raycast(origin, direction, hit, 100.0f) ? 1 : 0;
    }
  }
  benchmark::DoNotOptimize(hits);
  state.counters["per_cast"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRays,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["hit_ratio"] = static_cast<double>(hits) / (static_cast<double>(state.iterations()) * kRays);
}
BENCHMARK(BM_RaycastsAmongStaticBoxes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
