// Per-frame cost of the engine's own bookkeeping: component steps, waiting sequences, and a frame in which
// many objects running sequences are switched off or destroyed at once (both should cost in proportion).
// The counters are nanoseconds per item (the library prints them with an "s" suffix).
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace {

class Idle : public engine::Component {
 public:
  void update() override { benchmark::DoNotOptimize(this); }
};

class Sleeper : public engine::Component {
 public:
  engine::Sequence sleep() {
    for (;;) co_await engine::WaitSeconds{1000.0};
  }
};

void BM_ComponentUpdates(benchmark::State& state) {
  engine::Engine engine;
  engine::Scene& scene = engine.scenes().createScene("Bench");
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) scene.createObject("o").addComponent<Idle>();
  engine.step();  // starts
  for (auto _ : state) engine.step();
  state.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * count * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComponentUpdates)->Arg(10000);

void BM_WaitingSequences(benchmark::State& state) {
  engine::Engine engine;
  engine::Scene& scene = engine.scenes().createScene("Bench");
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    Sleeper& s = scene.createObject("o").addComponent<Sleeper>();
    s.startSequence(s.sleep());
  }
  engine.step();
  for (auto _ : state) engine.step();
  state.counters["ns_per_sequence"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * count * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WaitingSequences)->Arg(10000);

// Objects each running a sequence, as roots of the scene (range 1 = 0) or as children of one parent (1),
// and in every order of the list: disabling all of them and then destroying all of them in one frame each.
void BM_SwitchOffAndDestroyMany(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool nested = state.range(1) != 0;
  double disableSeconds = 0.0;
  double destroySeconds = 0.0;
  for (auto _ : state) {
    engine::Engine engine;
    engine::Scene& scene = engine.scenes().createScene("Bench");
    engine::Object* parent = nested ? &scene.createObject("Parent") : nullptr;
    std::vector<engine::Object*> objects;
    for (int i = 0; i < count; ++i) {
      engine::Object& o = scene.createObject("o", parent);
      Sleeper& s = o.addComponent<Sleeper>();
      s.startSequence(s.sleep());
      objects.push_back(&o);
    }
    engine.step();
    auto started = std::chrono::steady_clock::now();
    // From the front, where every removal from an ordered list moves all the rest.
    for (engine::Object* o : objects) o->setActive(false);
    auto disabled = std::chrono::steady_clock::now();
    for (engine::Object* o : objects) engine::Object::destroy(o);
    engine.step();
    auto destroyed = std::chrono::steady_clock::now();
    disableSeconds += std::chrono::duration<double>(disabled - started).count();
    destroySeconds += std::chrono::duration<double>(destroyed - disabled).count();
    state.SetIterationTime(std::chrono::duration<double>(destroyed - started).count());
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["disable_ms"] = disableSeconds / runs * 1e3;
  state.counters["destroy_ms"] = destroySeconds / runs * 1e3;
}
BENCHMARK(BM_SwitchOffAndDestroyMany)
    ->ArgsProduct({{1000, 10000, 30000}, {0, 1}})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
