/*
 * Reads and writes the player's settings straight through the preference store, with no cached
 * copy. Getters go through readInt() and readFloat(), which repair a bad stored value as they read
 * it; most setters go through writeInt() and writeFloat(), which clamp and then raise changed().
 * Language is handled apart, since its valid values are the codes the translations hold, and the
 * stored code and the one on show can differ.
 */
#include "game/settings/GameSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Localization.h"

namespace mechshift {

namespace {

// The store's value, clamped into [low, high]; a value outside is written back clamped and logged, so
// it is reported once and every later read agrees.
int readInt(const char* key, int fallback, int low, int high) {
  int value = engine::Prefs::getInt(key, fallback);
  int clamped = std::clamp(value, low, high);
  if (clamped != value) {
    engine::Log::warning(std::string("Setting \"") + key + "\" = " + std::to_string(value) + " is outside " +
                         std::to_string(low) + " to " + std::to_string(high) + "; using " + std::to_string(clamped));
    // Written directly to the store, so a repair during a read does not raise changed(); a
    // listener that reads settings cannot set off another round this way.
    engine::Prefs::setInt(key, clamped);
  }
  return clamped;
}

float readFloat(const char* key, float fallback, float low, float high) {
  float value = engine::Prefs::getFloat(key, fallback);
  // NaN and infinity take the fallback, because clamping would let NaN through. A finite value
  // goes to the nearer bound: a camera sensitivity of 5 becomes 3.
  float clamped = std::isfinite(value) ? std::clamp(value, low, high) : fallback;
  // NaN compares unequal to everything, so it too is logged and replaced.
  if (clamped != value) {
    engine::Log::warning(std::string("Setting \"") + key + "\" = " + std::to_string(value) + " is outside " +
                         std::to_string(low) + " to " + std::to_string(high) + "; using " + std::to_string(clamped));
    engine::Prefs::setFloat(key, clamped);
  }
  return clamped;
}

// Clamps without a warning, unlike the read side, and raises the event even when the value is the
// same as before.
void writeInt(const char* key, int value, int low, int high) {
  engine::Prefs::setInt(key, std::clamp(value, low, high));
  GameSettings::changed().raise();
}

void writeFloat(const char* key, float value, float low, float high) {
  // A non-finite value is ignored: the stored setting stays and no event is raised.
  if (!std::isfinite(value)) return;
  engine::Prefs::setFloat(key, std::clamp(value, low, high));
  GameSettings::changed().raise();
}

// Levels count from 0, so three levels give a top of 2, which is also the default for both
// details.
constexpr int kTopDetail = GameSettings::kDetailLevels - 1;

}  // namespace

int GameSettings::shadowDetail() { return readInt(kShadowDetailKey, kTopDetail, 0, kTopDetail); }
int GameSettings::effectDetail() { return readInt(kEffectDetailKey, kTopDetail, 0, kTopDetail); }
float GameSettings::resolutionScale() { return readFloat(kResolutionScaleKey, 1.0f, kMinResolutionScale, 1.0f); }
// The clamp leaves only 0 or 1 to compare: a stored 7 is repaired to 1 and reads as on, a stored
// -1 as off.
bool GameSettings::vsync() { return readInt(kVSyncKey, 1, 0, 1) == 1; }
bool GameSettings::invertLook() { return readInt(kInvertLookKey, 0, 0, 1) == 1; }
float GameSettings::cameraSensitivity() {
  return readFloat(kCameraSensitivityKey, 1.0f, kMinSensitivity, kMaxSensitivity);
}
bool GameSettings::fullscreen() { return readInt(kFullscreenKey, 0, 0, 1) == 1; }
int GameSettings::windowWidth() { return readInt(kWindowWidthKey, 1280, kMinWindowWidth, kMaxWindowSide); }
int GameSettings::windowHeight() { return readInt(kWindowHeightKey, 720, kMinWindowHeight, kMaxWindowSide); }

void GameSettings::setShadowDetail(int level) { writeInt(kShadowDetailKey, level, 0, kTopDetail); }
void GameSettings::setEffectDetail(int level) { writeInt(kEffectDetailKey, level, 0, kTopDetail); }
void GameSettings::setResolutionScale(float scale) {
  writeFloat(kResolutionScaleKey, scale, kMinResolutionScale, 1.0f);
}
void GameSettings::setVSync(bool on) { writeInt(kVSyncKey, on ? 1 : 0, 0, 1); }
void GameSettings::setInvertLook(bool on) { writeInt(kInvertLookKey, on ? 1 : 0, 0, 1); }
void GameSettings::setCameraSensitivity(float sensitivity) {
  writeFloat(kCameraSensitivityKey, sensitivity, kMinSensitivity, kMaxSensitivity);
}
void GameSettings::setFullscreen(bool on) { writeInt(kFullscreenKey, on ? 1 : 0, 0, 1); }
void GameSettings::setWindowSize(int width, int height) {
  // Each side is clamped by itself, so 100 by 100 is stored as 320 by 180.
  engine::Prefs::setInt(kWindowWidthKey, std::clamp(width, kMinWindowWidth, kMaxWindowSide));
  engine::Prefs::setInt(kWindowHeightKey, std::clamp(height, kMinWindowHeight, kMaxWindowSide));
}

std::vector<std::string> GameSettings::languages() {
  std::vector<std::string> codes = engine::Localization::languages();
  auto english = std::find(codes.begin(), codes.end(), engine::Localization::kFallbackLanguage);
  // Rotating moves English to the front and keeps the order of the rest: de, fr, en becomes en,
  // de, fr. A list without English is left as it is.
  if (english != codes.end()) std::rotate(codes.begin(), english, english + 1);
  return codes;
}

std::string GameSettings::languageName(const std::string& code) {
  std::string name = engine::Localization::textIn(code, "LanguageName");
  // A language that gives no name for itself is shown by its code.
  return name.empty() ? code : name;
}

std::string GameSettings::language() {
  std::string code = engine::Prefs::getString(kLanguageKey, engine::Localization::kFallbackLanguage);
  if (engine::Localization::hasLanguage(code)) return code;
  engine::Log::warning("Setting \"Language\" = \"" + code + "\" has no translations; using English");
  // Storing the fallback means the next read finds a known code and does not warn again.
  engine::Prefs::setString(kLanguageKey, engine::Localization::kFallbackLanguage);
  return engine::Localization::kFallbackLanguage;
}

bool GameSettings::setLanguage(const std::string& code) {
  if (!engine::Localization::hasLanguage(code)) {
    engine::Log::warning("Language \"" + code + "\" has no translations; keeping " + engine::Localization::language());
    return false;
  }
  engine::Prefs::setString(kLanguageKey, code);
  engine::Localization::setLanguage(code);
  // Raised last, so listeners find both the stored code and the displayed language already
  // changed.
  changed().raise();
  return true;
}

void GameSettings::applyLanguage(const std::string& override) {
  if (override.empty()) {
    // language() has already replaced an unknown stored code, so the result needs no further check
    // here.
    engine::Localization::setLanguage(language());
    return;
  }
  if (engine::Localization::hasLanguage(override)) {
    // The override is not stored, so language() keeps returning the player's own choice.
    engine::Localization::setLanguage(override);
    return;
  }
  engine::Log::warning("Language \"" + override + "\" has no translations; using English");
  engine::Localization::setLanguage(engine::Localization::kFallbackLanguage);
}

// The results are dropped on purpose: the reads are made for the repair and the log line that come
// with them.
void GameSettings::validate() {
  // The two volumes have no getter in this class, so their range is given here, from -80 to 0 dB
  // with full volume as the fallback.
  readFloat(kMusicKey, kFullVolumeDb, kSilentDb, kFullVolumeDb);
  readFloat(kSoundKey, kFullVolumeDb, kSilentDb, kFullVolumeDb);
  shadowDetail();
  effectDetail();
  resolutionScale();
  vsync();
  invertLook();
  cameraSensitivity();
  fullscreen();
  windowWidth();
  windowHeight();
  language();
}

engine::StaticEvent& GameSettings::changed() {
  // Created on the first call, so code that runs during static initialisation can already
  // subscribe.
  static engine::StaticEvent event;
  return event;
}

}  // namespace mechshift
