#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/sdk/analytics/DependencyStatus.h"

namespace mechshift {

// Sends the game's events to the analytics client. Level play reaches it through `f_base`; the last
// reporter that started is the one in use.
class FbAnalytics : public engine::Component {
 public:
  static constexpr const char* SCREEN_MAIN = "main";
  static constexpr const char* SCREEN_LOADING = "loading";
  static constexpr const char* SCREEN_LEVELS = "levels_selection";
  static constexpr const char* SCREEN_GAME = "game";

  // Written when the dependency check answers; the events never wait for it.
  sdk::DependencyStatus dependencyStatus = sdk::DependencyStatus::UnavailableOther;

  static inline engine::Handle<FbAnalytics> f_base;

  void awake() override;
  void start() override;

  void LogGameStart();
  void LogLevelStart(const std::string& levelName);
  void LogLevelSuccess(const std::string& levelName, std::int64_t score);
  void LogLevelFail(const std::string& levelName, std::int64_t score);
  void LogLevelWrongAnswer(const std::string& levelName);
  void LogAdRewardPrompt(const std::string& adUnitId);
  void LogAdRewardImpression(const std::string& adUnitId);
  void LogGameComplete(std::int32_t numberOfCorrectAnswers);
  void SetScreenName(const std::string& screenName);
  // Leaves the first scene for the next one (build index 1).
  void next();

 private:
  static constexpr const char* EVENT_GAME_START = "game_start";
  static constexpr const char* EVENT_LEVEL_SUCCESS = "level_success";
  static constexpr const char* EVENT_LEVEL_FAIL = "level_fail";
  static constexpr const char* EVENT_LEVEL_WRONG_ANSWER = "level_wrong_answer";
  static constexpr const char* EVENT_AD_REWARD_PROMPT = "ad_reward_prompt";
  static constexpr const char* EVENT_AD_REWARD_IMPRESSION = "ad_reward_impression";
  static constexpr const char* EVENT_GAME_COMPLETE = "game_complete";
  static constexpr const char* PARAM_AD_UNIT_ID = "ad_unit_id";
  static constexpr const char* PARAM_Score = "Score";
  static constexpr const char* PARAM_NUMBER_OF_CORRECT_ANSWERS = "number_of_correct_answers";

  void onDependenciesChecked(sdk::DependencyStatus status);
};

}  // namespace mechshift
