// Switching a level's content on and off: a root holding many pieces of scenery, each drawn and solid.
// Counters are seconds per switch; doubling the content should double them.
#include <chrono>
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace {

engine::Object& buildContent(engine::Scene& scene, int count) {
  static const auto cube = std::make_shared<const engine::Mesh>(engine::Mesh::box());
  engine::Object& root = scene.createObject("Content");
  for (int i = 0; i < count; ++i) {
    engine::Object& piece = scene.createObject("Piece", &root);
    piece.transform().setLocalPosition({static_cast<float>(i % 100) * 2.0f, 0.0f, static_cast<float>(i / 100) * 2.0f});
    piece.addComponent<engine::MeshRenderer>(cube);
    piece.addComponent<engine::BoxCollider>();
  }
  return root;
}

// One switch on and one off per iteration, each timed on its own; a frame after each lets the physics
// take the change in, as a level does.
void BM_ContentSwitch(benchmark::State& state) {
  engine::Engine engine;
  engine::Object& root = buildContent(engine.scenes().createScene("Bench"), static_cast<int>(state.range(0)));
  engine.step();
  double on = 0.0, off = 0.0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    root.setActive(false);
    engine.step();
    auto t1 = std::chrono::steady_clock::now();
    root.setActive(true);
    engine.step();
    auto t2 = std::chrono::steady_clock::now();
    off += std::chrono::duration<double>(t1 - t0).count();
    on += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["on"] = on / n;
  state.counters["off"] = off / n;
}
BENCHMARK(BM_ContentSwitch)->Arg(1000)->Arg(10000)->Arg(30000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
