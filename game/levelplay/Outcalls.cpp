#include "game/levelplay/Outcalls.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/analytics/FbAnalytics.h"
#include "game/ads/AdsSequence.h"
#include "game/progression/LevelManger.h"

namespace mechshift::outcalls {

void levelCompleted(int star) {
  if (LevelManger* store = LevelManger::ins.get()) {
    store->LevelCompleted(star);
    return;
  }
  // A level started without passing level selection has no progress store to record in; the level
  // still reloads, as the store would have done.
  auto& scenes = engine::Engine::current().scenes();
  scenes.loadScene(scenes.activeScene().buildIndex());
}

void showRewardedVideo(int slot) {
  if (AdsSequence* ads = AdsSequence::instance.get()) {
    ads->ShowRewardedAds(slot);
    return;
  }
  // Without an ad sequencer there is no network to ask; nothing is shown and nothing is rewarded.
  engine::Log::debug("No ad sequencer for rewarded video slot " + std::to_string(slot));
}

// Without a reporter (a level scene started on its own) level events have nowhere to go.
void logLevelStart(const std::string& levelName) {
  if (FbAnalytics* reporter = FbAnalytics::f_base.get()) reporter->LogLevelStart(levelName);
}

void logLevelSuccess(const std::string& levelName, long long score) {
  if (FbAnalytics* reporter = FbAnalytics::f_base.get()) reporter->LogLevelSuccess(levelName, score);
}

void logLevelFail(const std::string& levelName, long long score) {
  if (FbAnalytics* reporter = FbAnalytics::f_base.get()) reporter->LogLevelFail(levelName, score);
}

}  // namespace mechshift::outcalls
