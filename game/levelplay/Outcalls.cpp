#include "game/levelplay/Outcalls.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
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
  // Without an ad sequencer there is no network to ask; nothing is shown and nothing is rewarded.
  engine::Log::debug("No ad sequencer for rewarded video slot " + std::to_string(slot));
}

// No analytics reporter is part of this build yet; level events have nowhere to go.
void logLevelStart(const std::string&) {}
void logLevelSuccess(const std::string&, long long) {}
void logLevelFail(const std::string&, long long) {}

}  // namespace mechshift::outcalls
