/*
 * Maps the scene type set on the component to a screen name constant and, once at start, hands
 * that name to the shared analytics reporter if there is one.
 */
#include "game/analytics/SettingScreenName.h"

#include "game/analytics/FbAnalytics.h"

namespace mechshift {

namespace {
const char* screenNameFor(SceneType scene) {
  switch (scene) {
    case SceneType::MainMenu:
      return FbAnalytics::SCREEN_MAIN;
    case SceneType::Loading:
      return FbAnalytics::SCREEN_LOADING;
    case SceneType::LevelSelection:
      return FbAnalytics::SCREEN_LEVELS;
    case SceneType::GamePlay:
      return FbAnalytics::SCREEN_GAME;
  }
  // A value stored outside the four scenes names no screen.
  return nullptr;
}
}  // namespace

void SettingScreenName::start() {
  FbAnalytics* reporter = FbAnalytics::f_base.get();
  // Without a reporter the name is dropped, as start() neither keeps it nor tries again.
  if (!reporter) return;
  if (const char* screen = screenNameFor(CurrentScene)) reporter->SetScreenName(screen);
}

}  // namespace mechshift
