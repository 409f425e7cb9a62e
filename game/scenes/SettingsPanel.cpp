/*
 * Connects the widgets of the settings panel with GameSettings in both directions. Operations
 * registered in awake() only call setters and leave the captions alone; refresh() rewrites every
 * caption from the stored values and is run by the change events of the settings and of the
 * language. Those subscriptions last from onEnable() to onDisable().
 */
#include "game/scenes/SettingsPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Localization.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/settings/GameSettings.h"

namespace mechshift {

namespace {

// Skips a caption whose handle is empty, so a panel may be built without some of them.
void show(const engine::Handle<engine::Text>& text, const std::string& value) {
  if (auto* t = text.get()) t->setText(value);
}

std::string detailName(int level) {
  static const char* const terms[] = {"DetailOff", "DetailLow", "DetailHigh"};
  // The clamp keeps an out-of-range level inside the table: 5 reads as "DetailHigh", -1 as
  // "DetailOff".
  return engine::Localization::translate(terms[std::clamp(level, 0, 2)]);
}

// Differs from detailName() in its lowest level, which is named low and not off.
std::string effectName(int level) {
  static const char* const terms[] = {"DetailLow", "DetailMedium", "DetailHigh"};
  return engine::Localization::translate(terms[std::clamp(level, 0, 2)]);
}

std::string onOff(bool on) { return engine::Localization::translate(on ? "On" : "Off"); }

}  // namespace

void SettingsPanel::awake() {
  registerOperation("PreviousLanguage", [this] { stepLanguage(-1); });
  registerOperation("NextLanguage", [this] { stepLanguage(1); });
  // The remainder takes the highest level back to 0, so one button reaches every level.
  registerOperation("CycleShadows", [] { GameSettings::setShadowDetail((GameSettings::shadowDetail() + 1) % GameSettings::kDetailLevels); });
  registerOperation("CycleEffects", [] { GameSettings::setEffectDetail((GameSettings::effectDetail() + 1) % GameSettings::kDetailLevels); });
  registerOperation("CycleResolution", [] {
    // The next step below the current scale, wrapping to the full size.
    float current = GameSettings::resolutionScale();
    // Steps run from largest to smallest, so the first one below the current scale is the next:
    // 1.0 gives 0.75 and 0.75 gives 0.5. From 0.5 nothing is smaller and the preset first step,
    // 1.0, stands. The 0.01 margin stops a stored value that is off by a rounding error from
    // selecting its own step again.
    float next = kResolutionSteps[0];
    for (float step : kResolutionSteps)
      if (step < current - 0.01f) {
        next = step;
        break;
      }
    GameSettings::setResolutionScale(next);
  });
  registerOperation("ToggleVSync", [] { GameSettings::setVSync(!GameSettings::vsync()); });
  registerOperation("ToggleInvertLook", [] { GameSettings::setInvertLook(!GameSettings::invertLook()); });
  registerOperation("ChangeSensitivity", [](float value) { GameSettings::setCameraSensitivity(value); });
  registerOperation("ShowControls", [this] {
    if (auto* panel = controlsPanel.get()) panel->setActive(true);
  });
  registerOperation("HideControls", [this] {
    if (auto* panel = controlsPanel.get()) panel->setActive(false);
  });
}

void SettingsPanel::onEnable() {
  // The tokens are kept because onDisable() needs them to remove exactly these two listeners,
  // which capture `this`.
  settingsToken_ = GameSettings::changed().add([this] { refresh(); });
  languageToken_ = engine::Localization::changed().add([this] { refresh(); });
  // The list of controls is closed on each opening, even if it was left open last time.
  if (auto* panel = controlsPanel.get()) panel->setActive(false);
  // Changes made while the panel was disabled reached no listener, so the captions are brought up
  // to date here.
  refresh();
}

void SettingsPanel::onDisable() {
  GameSettings::changed().remove(settingsToken_);
  engine::Localization::changed().remove(languageToken_);
}

void SettingsPanel::stepLanguage(int direction) {
  std::vector<std::string> codes = GameSettings::languages();
  if (codes.empty()) return;
  auto at = std::find(codes.begin(), codes.end(), engine::Localization::language());
  // A language missing from the list counts as the first entry, so stepping from it still lands on
  // a valid code.
  long index = at == codes.end() ? 0 : at - codes.begin();
  long count = static_cast<long>(codes.size());
  // The remainder of a negative number is negative in C++, hence the added count. With 3
  // languages, stepping back from index 0 gives (-1 + 3) % 3 = 2, the last one.
  GameSettings::setLanguage(codes[static_cast<std::size_t>(((index + direction) % count + count) % count)]);
}

void SettingsPanel::refresh() {
  show(languageValue, GameSettings::languageName(engine::Localization::language()));
  show(shadowValue, detailName(GameSettings::shadowDetail()));
  show(effectValue, effectName(GameSettings::effectDetail()));
  // Rounded and not cut off, so a product just under 75 still reads as "75%".
  show(resolutionValue, std::to_string(static_cast<int>(std::lround(GameSettings::resolutionScale() * 100.0f))) + "%");
  show(vsyncValue, onOff(GameSettings::vsync()));
  show(invertValue, onOff(GameSettings::invertLook()));
  float sensitivity = GameSettings::cameraSensitivity();
  char text[16];
  std::snprintf(text, sizeof text, "%.2fx", static_cast<double>(sensitivity));
  show(sensitivityValue, text);
  // Set without notifying, because the slider's change event calls "ChangeSensitivity", which
  // would write the setting again from inside its own refresh.
  if (auto* slider = sensitivitySlider.get()) slider->setValueWithoutNotify(sensitivity);
}

}  // namespace mechshift
