// A frame that changes a thousand preferences: the sets, the end-of-frame transaction that saves them
// to the SQLite file, and reading them all back. The goal is well under 5 ms for the whole frame.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/platform/Prefs.h"

namespace {

class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mechshift-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void BM_ThousandSetsInOneFrame(benchmark::State& state) {
  ScratchDirectory dir;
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
