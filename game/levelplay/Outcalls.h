#pragma once

#include <string>

namespace mechshift::outcalls {

// The level-play code's calls into the level progress store, the ad sequencer and the analytics
// reporter, kept in one place so each lands where its module is.

// Records the level being played as completed and reloads the level scene.
void levelCompleted(int star);
// Asks the ad sequencer for a rewarded video on a placement slot.
void showRewardedVideo(int slot);
void logLevelStart(const std::string& levelName);
void logLevelSuccess(const std::string& levelName, long long score);
void logLevelFail(const std::string& levelName, long long score);

}  // namespace mechshift::outcalls
