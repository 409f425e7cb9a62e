/*
 * Turns game events into logEvent calls on the shared analytics client, with fixed event names and
 * their parameters. Starting publishes the component in f_base and requests a dependency check,
 * whose answer is stored and, when it is Available, triggers the game-start event. The other
 * events go out whatever the check answered.
 */
#include "game/analytics/FbAnalytics.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/sdk/analytics/Analytics.h"

namespace mechshift {

namespace {
sdk::Analytics& client() { return sdk::Analytics::instance(); }
}  // namespace

void FbAnalytics::awake() {
  registerOperation("next", [this] { next(); });
}

void FbAnalytics::start() {
  f_base = this;
  // The answer comes on a later frame; by then this reporter may be gone with its scene.
  engine::Handle<FbAnalytics> self(this);
  client().checkAndFixDependenciesAsync([self](sdk::DependencyStatus status) {
    // The handle gives null once the reporter is destroyed, and the answer is then dropped; a
    // captured this would dangle.
    if (FbAnalytics* reporter = self.get()) reporter->onDependenciesChecked(status);
  });
}

void FbAnalytics::onDependenciesChecked(sdk::DependencyStatus status) {
  // Stored before the test, so a failed status can be read from the component too.
  dependencyStatus = status;
  if (status != sdk::DependencyStatus::Available) {
    engine::Log::error(std::string("Could not resolve all Firebase dependencies: ") +
                       sdk::dependencyStatusName(status));
    // Leaving here skips just the game-start event; f_base stays set, so callers can still send
    // level events through this reporter.
    return;
  }
  engine::Log::debug(std::string("All Firebase dependencies: ") + sdk::dependencyStatusName(status));
  LogGameStart();
}

void FbAnalytics::LogGameStart() { client().logEvent(EVENT_GAME_START); }

void FbAnalytics::LogLevelStart(const std::string& levelName) {
  client().logEvent(sdk::kEventLevelStart, {{sdk::kParameterLevelName, levelName}});
}

void FbAnalytics::LogLevelSuccess(const std::string& levelName, std::int64_t score) {
  client().logEvent(EVENT_LEVEL_SUCCESS, {{sdk::kParameterLevelName, levelName}, {PARAM_Score, score}});
}

void FbAnalytics::LogLevelFail(const std::string& levelName, std::int64_t score) {
  client().logEvent(EVENT_LEVEL_FAIL, {{sdk::kParameterLevelName, levelName}, {PARAM_Score, score}});
}

void FbAnalytics::LogLevelWrongAnswer(const std::string& levelName) {
  client().logEvent(EVENT_LEVEL_WRONG_ANSWER, {{sdk::kParameterLevelName, levelName}});
}

void FbAnalytics::LogAdRewardPrompt(const std::string& adUnitId) {
  client().logEvent(EVENT_AD_REWARD_PROMPT, {{PARAM_AD_UNIT_ID, adUnitId}});
}

void FbAnalytics::LogAdRewardImpression(const std::string& adUnitId) {
  client().logEvent(EVENT_AD_REWARD_IMPRESSION, {{PARAM_AD_UNIT_ID, adUnitId}});
}

void FbAnalytics::LogGameComplete(std::int32_t numberOfCorrectAnswers) {
  // The count is widened to 64 bits, the integer type the score parameters also use, so both reach
  // the client as the same kind of value.
  client().logEvent(EVENT_GAME_COMPLETE, {{PARAM_NUMBER_OF_CORRECT_ANSWERS, std::int64_t{numberOfCorrectAnswers}}});
}

void FbAnalytics::SetScreenName(const std::string& screenName) { client().setCurrentScreen(screenName); }

void FbAnalytics::next() { engine::Engine::current().scenes().loadScene(1); }

}  // namespace mechshift
