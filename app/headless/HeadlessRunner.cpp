#include "app/headless/HeadlessRunner.h"

#include <algorithm>

#include "app/cli/CommandLine.h"
#include "app/cli/PathCheck.h"
#include "app/headless/LogFile.h"
#include "app/headless/RunReport.h"
#include "app/headless/StopSignal.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Reachability.h"
#include "engine/ui/Localization.h"
#include "game/scenes/GameScenes.h"

namespace mechshift::app {

namespace {

long framesFor(double seconds) { return ReplayPlayer::framesFor(seconds, HeadlessRunner::kFrameStep); }

}  // namespace

HeadlessRunner::HeadlessRunner(Options options) : options_(std::move(options)) {
  if (options_.record) throw UsageError("--record needs the desktop window, which this build does not have yet");
  if (options_.replay) replay_.emplace(ReplayScript::load(*options_.replay), kFrameStep);

  dataDir_ = options_.dataDir ? std::filesystem::path(*options_.dataDir) : engine::DataDirectory::defaultPath();
  PathCheck::writableDirectory(dataDir_, "data directory");
  if (options_.report) PathCheck::writableFile(*options_.report, "report");
  if (options_.log) PathCheck::writableFile(*options_.log, "log file");

  if (options_.frames)
    frameLimit_ = *options_.frames;
  else if (options_.seconds)
    frameLimit_ = framesFor(*options_.seconds);
  else
    frameLimit_ = std::max(framesFor(kDefaultSeconds), replay_ ? replay_->lastFrame() + framesFor(1.0) : 0L);

  engine_ = std::make_unique<engine::Engine>();
  registerGameScenes(*engine_);
  if (options_.scene && !engine_->scenes().hasScene(*options_.scene))
    throw UsageError("unknown scene '" + *options_.scene + "'");
}

HeadlessRunner::~HeadlessRunner() {
  // The engine's objects may still log or touch preferences while they are destroyed.
  engine_.reset();
  engine::Prefs::close();
  logFile_.reset();
}

void HeadlessRunner::prepareData() {
  if (options_.log) logFile_ = std::make_unique<LogFile>(*options_.log);
  engine::DataDirectory::set(dataDir_);
  if (!engine::DataDirectory::prepare()) throw std::runtime_error("cannot use data directory " + dataDir_.string());
  // A store that cannot be opened is logged and replaced by one in memory: the game still runs.
  engine::Prefs::open(dataDir_);
  for (const auto& pref : options_.prefs) {
    std::visit(
        [&](const auto& value) {
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, int>)
            engine::Prefs::setInt(pref.key, value);
          else if constexpr (std::is_same_v<T, float>)
            engine::Prefs::setFloat(pref.key, value);
          else
            engine::Prefs::setString(pref.key, value);
        },
        pref.value);
  }
  if (!options_.prefs.empty()) engine::Prefs::save();
}

void HeadlessRunner::playFrames() {
  for (long frame = 1; frame <= frameLimit_; ++frame) {
    if (engine_->quitRequested() || StopSignal::requested()) break;
    if (replay_) replay_->beginFrame(frame);
    engine_->step(kFrameStep);
  }
}

int HeadlessRunner::run() {
  prepareData();
  engine::Random::seed(options_.seed);
  if (options_.offline) engine::Reachability::setOverride(false);
  if (options_.lang) engine::Localization::setLanguage(*options_.lang);

  // The first scene is built before frame 1, so a replay step at time 0 already finds its objects.
  auto& scenes = engine_->scenes();
  if (options_.scene)
    scenes.loadScene(*options_.scene);
  else
    scenes.loadScene(0);
  scenes.processRequests(0.0f);
  playFrames();

  engine::Prefs::save();
  if (options_.report) RunReport::write(*options_.report, RunReport::build(*engine_));
  return 0;
}

}  // namespace mechshift::app
