#include "app/session/GameSession.h"

#include <variant>

#include "app/cli/CommandLine.h"
#include "app/cli/ContentCheck.h"
#include "app/cli/PathCheck.h"
#include "app/replay/ReplayRecorder.h"
#include "app/replay/ReplayTargets.h"
#include "app/session/StateHashLog.h"
#include "app/session/LogFile.h"
#include "app/session/RunReport.h"
#include "engine/core/Engine.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Random.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Reachability.h"
#include "engine/render/ModelLibrary.h"
#include "game/ads/Reader.h"
#include "game/bot/AutoPlayer.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/LevelDataCheck.h"
#include "game/scenes/MainScene.h"
#include "game/settings/GameSettings.h"
#include "game/sdk/analytics/Analytics.h"
#include "game/sound/SoundTemplates.h"

namespace mechshift::app {

GameSession::GameSession(Options options) : options_(std::move(options)) {
  // A run starts from a clean process, also when it is not the first in this one (tests).
  engine::ProcessState::reset();
  ContentCheck::require(engine::Paths::content());
  requirePlayableLevels();
  if (options_.replay) replay_.emplace(ReplayScript::load(*options_.replay), kFrameStep);

  dataDir_ = options_.dataDir ? std::filesystem::path(*options_.dataDir) : engine::DataDirectory::defaultPath();
  PathCheck::writableDirectory(dataDir_, "data directory");
  if (options_.report) PathCheck::writableFile(*options_.report, "report");
  if (options_.audioCapture) PathCheck::writableFile(*options_.audioCapture, "audio capture");
  if (options_.log) PathCheck::writableFile(*options_.log, "log file");
  if (options_.record) PathCheck::writableFile(*options_.record, "recorded replay");
  if (options_.analyticsFile && !engine::DataDirectory::plainFileName(*options_.analyticsFile))
    throw UsageError("--analytics-file needs a plain file name, got '" + *options_.analyticsFile + "'");
  if (options_.frameLog) PathCheck::writableFile(*options_.frameLog, "frame log");
  for (const ScreenshotRequest& shot : options_.screenshots) PathCheck::writableFile(shot.file, "screenshot");

  engine_ = std::make_unique<engine::Engine>();
  registerGameScenes(*engine_);
  if (options_.scene && !engine_->scenes().hasScene(*options_.scene))
    throw UsageError("unknown scene '" + *options_.scene + "'");
}

void GameSession::requirePlayableLevels() {
  const std::vector<std::string> problems = checkLevelData(engine::Paths::content(), kCharacterFormCount);
  if (problems.empty()) return;
  std::string message = "the level data cannot be played (" + (engine::Paths::content()).string() + "):";
  for (const std::string& problem : problems) message += "\n  " + problem;
  throw ContentError(message);
}

GameSession::~GameSession() {
  // The engine's objects may still log or touch preferences while they are destroyed.
  engine_.reset();
  engine::Prefs::close();
  logFile_.reset();
}

void GameSession::start() {
  openData();
  applyPrefs();
  engine::Random::seed(options_.seed);
  if (options_.offline) engine::Reachability::setOverride(false);
  GameSettings::validate();
  GameSettings::applyLanguage(options_.lang.value_or(""));
  if (options_.configBase) Reader::setConfigBase(*options_.configBase);
  // The command line's file is for this run; the setting is the player's standing choice.
  std::string analyticsFile = options_.analyticsFile.value_or(engine::Prefs::getString(GameSettings::kAnalyticsFileKey));
  if (!analyticsFile.empty()) sdk::Analytics::instance().setEventFile(analyticsFile);
  if (options_.listTargets) engine_->system<ReplayTargets>();
  if (options_.hashEvery) engine_->system<StateHashLog>().setInterval(*options_.hashEvery);

  // Built before frame 1, so a replay step at time 0 already finds the scene's objects.
  auto& scenes = engine_->scenes();
  if (options_.scene)
    scenes.loadScene(*options_.scene);
  else
    scenes.loadScene(0);
  scenes.processRequests(0.0f);
  if (options_.autoplay) bot_ = std::make_unique<bot::AutoPlayer>(options_.seed, chosenLevel());
  if (options_.record) recorder_ = std::make_unique<ReplayRecorder>(*options_.record, kFrameStep);
}

int GameSession::chosenLevel() const {
  // The level a run is told to play, as --pref CurrentLevel=N gives it; the bot picks it in the menus.
  int level = 1;
  for (const auto& pref : options_.prefs)
    if (pref.key == "CurrentLevel" && std::holds_alternative<int>(pref.value)) level = std::get<int>(pref.value);
  return level;
}

bool GameSession::runOver() const { return bot_ && bot_->finished(); }

void GameSession::beforeFrame(long frame) {
  if (replay_) replay_->beginFrame(frame);
  if (bot_) bot_->beforeFrame();
  // Last, so it notes everything fed for this frame.
  if (recorder_) recorder_->beginFrame(frame);
}

std::optional<long> GameSession::replayEndFrame() const {
  return replay_ ? replay_->endFrame() : std::nullopt;
}

void GameSession::finish() {
  engine::Prefs::save();
  if (options_.report) RunReport::write(*options_.report, RunReport::build(*engine_));
  if (recorder_) recorder_->finish(engine_->clock().frameCount);
  if (bot_) {
    // After the report and the recording, which show the run up to its last frame with the result panel
    // still up: the bot then goes on from it like a player, and the level is recorded as completed.
    bot_->leave();
    engine::Prefs::save();
  }
}

void GameSession::openData() {
  if (options_.log) logFile_ = std::make_unique<LogFile>(*options_.log);
  engine::DataDirectory::set(dataDir_);
  if (!engine::DataDirectory::prepare()) throw std::runtime_error("cannot use data directory " + dataDir_.string());
  engine::DataDirectory::removeStrayFiles(dataDir_);
  engine_->system<engine::NavigationSystem>().setCacheDirectory(dataDir_);
  engine::ModelLibrary::setCacheDirectory(dataDir_);
  useSoundFolders(*engine_);
  // A store that cannot be opened is logged and replaced by one in memory: the game still runs.
  engine::Prefs::open(dataDir_);
}

void GameSession::applyPrefs() {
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

}  // namespace mechshift::app
