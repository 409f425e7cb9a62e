// Per-frame cost of the engine's own bookkeeping: component steps and waiting sequences.
// The counters are nanoseconds per item (the library prints them with an "s" suffix).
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

}  // namespace

BENCHMARK_MAIN();
