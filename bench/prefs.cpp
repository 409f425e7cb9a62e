// A frame that changes a thousand preferences: the sets, the end-of-frame transaction that saves them
// to the SQLite file, and reading them all back. The goal is well under 5 ms for the whole frame.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/platform/Prefs.h"
#include "tests/support/TempDir.h"

namespace {

void BM_ThousandSetsInOneFrame(benchmark::State& state) {
  mechshift::testing::TempDir dir;
  if (!engine::Prefs::open(dir.path())) {
    state.SkipWithError("cannot open the preference store");
    return;
  }
  engine::Engine engine;
  std::vector<std::string> keys;
  for (int i = 0; i < 1000; ++i) keys.push_back("ImageName_" + std::to_string(i));
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (int i = 0; i < 1000; ++i) engine::Prefs::setInt(keys[i], round * 1000 + i);
    engine.step();
    long sum = 0;
    for (int i = 0; i < 1000; ++i) sum += engine::Prefs::getInt(keys[i]);
    benchmark::DoNotOptimize(sum);
    if (engine::Prefs::store().hasUnsavedChanges()) state.SkipWithError("the frame did not save");
  }
  engine::Prefs::close();
}
BENCHMARK(BM_ThousandSetsInOneFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
