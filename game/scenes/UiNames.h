#pragma once

namespace mechshift::uinames {

// Objects of the "UIManager" template that the level report and the wiring look up by name.
inline constexpr const char* kMainMenuRoot = "MainMenu";
inline constexpr const char* kGameplayRoot = "Gameplay";
inline constexpr const char* kInstructionPanel = "instructionPanel";
inline constexpr const char* kPausePanel = "pausePanel";
inline constexpr const char* kGameOverPanel = "gameOverPanel";
inline constexpr const char* kLevelCompletePanel = "levelCompletePanel";
inline constexpr const char* kRatingPanel = "ratingPanel";
inline constexpr const char* kSettingsPanel = "settingsPanel";

}  // namespace mechshift::uinames
