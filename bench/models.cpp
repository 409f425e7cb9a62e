// Cost of posing models with their clips: a crowd of enemy robots walking and running and cars driving,
// each at its own point of its clip, and nothing else in the scene, so the frame is what posing their
// parts costs. The "per_model" counter is the frame shared out over the models (seconds, as the library
// prints it). Posed: every frame is drawn, as in a window (the models pose in their update, and the
// drawing asks for the poses). Unseen: nobody looks (a headless run between two state hashes), so the
// frame only moves the clips on.

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/ModelAnimation.h"
#include "engine/render/ModelInstance.h"
#include "engine/render/ModelPoses.h"

namespace {

void modelsPerFrame(benchmark::State& state, bool looked) {
  engine::Engine engine;
  engine::Scene& scene = engine.scenes().createScene("Bench");
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    engine::Object& model = scene.createObject("Model");
    model.transform().setLocalPosition({4.0f * static_cast<float>(i % 100), 0.0f, 4.0f * static_cast<float>(i / 100)});
    const bool car = i % 3 == 2;
    engine::ModelAnimation* clips = engine::ModelInstance::build(model, car ? "Car" : "EnemyRobot");
    if (!clips) {
      state.SkipWithError("the models have no clips (content not found?)");
      return;
    }
    clips->play(car ? "drive" : (i % 2 ? "walk" : "run"));
    // Models made a frame apart are at different points of their clips, as a level's are.
    if (i % 16 == 15) engine.runFrames(1);
  }
  engine.runFrames(30);
  engine::ModelPoses::poseAllNow();
  engine.system<engine::ModelPoses>().poseInUpdate = looked;
  for (auto _ : state) {
    engine.step();
    if (looked) engine::ModelPoses::poseAllNow();
  }
  state.counters["per_model"] = benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(count),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ModelsPosedPerFrame(benchmark::State& state) { modelsPerFrame(state, true); }
void BM_ModelsAnimatedUnseenPerFrame(benchmark::State& state) { modelsPerFrame(state, false); }
BENCHMARK(BM_ModelsPosedPerFrame)->Arg(100)->Arg(1000)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelsPosedPerFrame)->Arg(10000)->Iterations(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelsAnimatedUnseenPerFrame)->Arg(1000)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelsAnimatedUnseenPerFrame)->Arg(10000)->Iterations(60)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
