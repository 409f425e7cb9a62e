#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Events.h"

namespace mechshift {

// The player's settings, kept in the preference store under the keys below and read back at every use,
// so a change takes effect at once wherever it is read (the renderer, the input mapping, the window).
// A stored value outside its range is clamped, written back and logged once; a stored language that
// the translations do not have falls back to English with a warning.
class GameSettings {
 public:
  // Mixer attenuations in decibels, written by the UI manager's volume sliders.
  static constexpr const char* kMusicKey = "Music";
  static constexpr const char* kSoundKey = "Sound";
  static constexpr float kSilentDb = -80.0f;
  static constexpr float kFullVolumeDb = 0.0f;

  static constexpr const char* kLanguageKey = "Language";            // string: a code of translations.json
  static constexpr const char* kShadowDetailKey = "ShadowDetail";    // int: 0 off, 1 low, 2 high
  static constexpr const char* kEffectDetailKey = "EffectDetail";    // int: 0 low, 1 medium, 2 high
  static constexpr const char* kResolutionScaleKey = "ResolutionScale";  // float: 0.5 to 1 of the window
  static constexpr const char* kVSyncKey = "VSync";                  // int: 0 or 1
  static constexpr const char* kInvertLookKey = "InvertLook";        // int: 0 or 1
  static constexpr const char* kCameraSensitivityKey = "CameraSensitivity";  // float: 0.25 to 3
  static constexpr const char* kFullscreenKey = "Fullscreen";        // int: 0 or 1
  static constexpr const char* kWindowWidthKey = "WindowWidth";      // int: screen units
  static constexpr const char* kWindowHeightKey = "WindowHeight";
  static constexpr const char* kAnalyticsFileKey = "AnalyticsFile";  // string: event file in the data folder

  static constexpr int kDetailLevels = 3;
  static constexpr float kMinResolutionScale = 0.5f;
  static constexpr float kMinSensitivity = 0.25f;
  static constexpr float kMaxSensitivity = 3.0f;
  static constexpr int kMinWindowWidth = 320;
  static constexpr int kMinWindowHeight = 180;
  static constexpr int kMaxWindowSide = 16384;

  static int shadowDetail();
  static int effectDetail();
  static float resolutionScale();
  static bool vsync();
  static bool invertLook();
  static float cameraSensitivity();
  static bool fullscreen();
  static int windowWidth();
  static int windowHeight();

  static void setShadowDetail(int level);
  static void setEffectDetail(int level);
  static void setResolutionScale(float scale);
  static void setVSync(bool on);
  static void setInvertLook(bool on);
  static void setCameraSensitivity(float sensitivity);
  static void setFullscreen(bool on);
  static void setWindowSize(int width, int height);

  // The stored language if the translations have it, else English.
  static std::string language();
  // Stores the language and shows it at once; an unknown code is refused with a warning.
  static bool setLanguage(const std::string& code);
  // Shows the stored language, or `override` for this run only (the command line's --lang). An unknown
  // code is warned about and English is shown.
  static void applyLanguage(const std::string& override = {});
  // The languages of translations.json, English first, then in file order.
  static std::vector<std::string> languages();
  // The language's own name for itself ("Deutsch"), for the language chooser.
  static std::string languageName(const std::string& code);

  // Reads every setting once, clamping (and logging) what is out of range: called when a run starts, so
  // a damaged or hand-edited store is reported before play.
  static void validate();

  // Raised after any setting changes through this class.
  static engine::StaticEvent& changed();
};

}  // namespace mechshift
