/*
 * Lays out the settings panel as rows of a label on the left and a control on the right, then
 * hides it. Controls call operations by name on one of two targets: the panel, where the
 * SettingsPanel component registers its own, and the UI root, which receives the volume, sound and
 * hide calls. Captions that show a value are created empty and handed to SettingsPanel, whose
 * refresh() fills them in. The volume sliders go to the UIManager instead.
 */
#include "game/scenes/SettingsScreen.h"

#include <string>
#include <tuple>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/levelplay/UIManager.h"
#include "game/scenes/BackButton.h"
#include "game/scenes/SceneWidgets.h"
#include "game/scenes/SettingsPanel.h"
#include "game/scenes/UiNames.h"
#include "game/settings/GameSettings.h"

namespace mechshift {

namespace {

constexpr glm::vec4 kPanel{0.10f, 0.12f, 0.20f, 1.0f};
constexpr glm::vec4 kButton{0.20f, 0.45f, 0.85f, 1.0f};
constexpr glm::vec4 kTrack{0.25f, 0.28f, 0.35f, 1.0f};
constexpr glm::vec2 kPanelSize{860.0f, 680.0f};
constexpr float kTop = 220.0f;
constexpr float kRow = 52.0f;
constexpr float kLabelX = -210.0f;
constexpr float kValueX = 180.0f;

// Rows count downwards from 0: row 0 lies at 220 and row 8 at 220 - 8 * 52 = -196, which leaves
// room above the bottom buttons at -285. A further row would come at -248 and run into them.
float rowY(int row) { return kTop - kRow * static_cast<float>(row); }

void rowLabel(engine::Object& panel, const std::string& name, int row, const std::string& term) {
  // The label spans -390 to -30 and is aligned right, so its text ends next to the control column,
  // which starts at 180 - 160 = 20.
  auto& text = widgets::localizedLabel(panel, name + "Label", {kLabelX, rowY(row)}, {360.0f, 44.0f}, term, 24);
  text.setAlignment(engine::TextAlignment::MiddleRight);
}

engine::Slider& slider(engine::Object& panel, const std::string& name, int row, float low, float high) {
  engine::Object& object = widgets::image(panel, name, {kValueX, rowY(row)}, {320.0f, 24.0f}, kTrack).object();
  engine::Slider& slider = object.addComponent<engine::Slider>();
  // The range is set before the caller adds its change call, so nothing that happens to the value
  // here can reach a setting.
  slider.setRange(low, high);
  return slider;
}

// A button whose caption is the setting's current value; a click changes it.
engine::Text& valueButton(engine::Object& panel, engine::Object& target, const std::string& name, int row,
                          const std::string& operation) {
  engine::Button& button = widgets::button(panel, name, {kValueX, rowY(row)}, {320.0f, 44.0f}, kButton);
  // The operation is looked up by name on the target, so the string has to match a registered one
  // exactly.
  button.onClick.addCall(target, operation);
  // The empty text is only a start; the caller must store the returned caption in SettingsPanel,
  // or it is never filled in.
  auto& caption = widgets::label(button.object(), "Value", glm::vec2(0.0f), {320.0f, 44.0f}, "", 24);
  caption.setAlignment(engine::TextAlignment::MiddleCenter);
  return caption;
}

engine::Object& controlsList(engine::Object& panel, engine::Object& root) {
  // As large as the settings panel and centred on it, so it covers the rows while shown.
  engine::Object& list = widgets::image(panel, "controlsPanel", {0.0f, 0.0f}, kPanelSize, kPanel).object();
  widgets::localizedLabel(list, "Title", {0.0f, kPanelSize.y / 2 - 45.0f}, {kPanelSize.x - 40.0f, 60.0f}, "Controls", 36);
  const char* const columns[] = {"ControlsKeyboard", "ControlsMouse", "ControlsGamepad"};
  for (int i = 0; i < 3; ++i) {
    // Three blocks 140 high at 170, 20 and -130, leaving 10 between them; the last ends at -200,
    // above the close button. Each term also serves as the object's name.
    auto& text = widgets::localizedLabel(list, columns[i], {0.0f, 170.0f - 150.0f * static_cast<float>(i)},
                                         {kPanelSize.x - 60.0f, 140.0f}, columns[i], 20);
    text.setAlignment(engine::TextAlignment::UpperLeft);
  }
  engine::Button& close = widgets::button(list, "btnCloseControls", {0.0f, -285.0f}, {240.0f, 64.0f}, kButton, "Back");
  // Two targets for one click: the sound belongs to the UI root, the hiding to the panel's own
  // component.
  close.onClick.addCall(root, "ButtonSound");
  close.onClick.addCall(panel, "HideControls");
  close.object().addComponent<BackButton>();
  return list;
}

}  // namespace

engine::Object& buildSettingsPanel(engine::Object& parent, engine::Object& uiRoot, UIManager& ui) {
  engine::Object& panel = widgets::image(parent, uinames::kSettingsPanel, {0.0f, 0.0f}, kPanelSize, kPanel).object();
  widgets::localizedLabel(panel, "Title", {0.0f, kPanelSize.y / 2 - 45.0f}, {kPanelSize.x - 40.0f, 60.0f}, "Settings", 36);
  auto& settings = panel.addComponent<SettingsPanel>();

  rowLabel(panel, "music", 0, "Music");
  // Both volume sliders run in decibels, from the silent level to full volume, so the value passed
  // to the operation is a level and not a fraction.
  ui.musicSlider = slider(panel, "musicSlider", 0, GameSettings::kSilentDb, GameSettings::kFullVolumeDb);
  ui.musicSlider->onValueChanged.addCall(uiRoot, "ChangeMusicVolume");
  rowLabel(panel, "sound", 1, "Sound");
  ui.soundSlider = slider(panel, "soundSlider", 1, GameSettings::kSilentDb, GameSettings::kFullVolumeDb);
  ui.soundSlider->onValueChanged.addCall(uiRoot, "ChangeSoundVolume");

  rowLabel(panel, "language", 2, "Language");
  // The arrows stand at 50 and 310, each 60 wide, so they fill 20 to 80 and 280 to 340. The
  // language name, 190 wide around 180, fits between them with 5 to spare on either side, and the
  // whole row matches the 320 width of the other controls.
  for (auto [name, x, operation, caption] : {std::tuple{"btnPreviousLanguage", kValueX - 130.0f, "PreviousLanguage", "<"},
                                             std::tuple{"btnNextLanguage", kValueX + 130.0f, "NextLanguage", ">"}}) {
    engine::Button& step = widgets::button(panel, name, {x, rowY(2)}, {60.0f, 44.0f}, kButton);
    step.onClick.addCall(panel, operation);
    widgets::label(step.object(), "Caption", glm::vec2(0.0f), {60.0f, 44.0f}, caption, 26)
        .setAlignment(engine::TextAlignment::MiddleCenter);
  }
  auto& language = widgets::label(panel, "txtLanguage", {kValueX, rowY(2)}, {190.0f, 44.0f}, "", 24);
  language.setAlignment(engine::TextAlignment::MiddleCenter);
  settings.languageValue = language;

  rowLabel(panel, "shadows", 3, "Shadows");
  // The panel is both parent and target here, since its SettingsPanel component carries out the
  // operation.
  settings.shadowValue = valueButton(panel, panel, "btnShadows", 3, "CycleShadows");
  rowLabel(panel, "effects", 4, "Effects");
  settings.effectValue = valueButton(panel, panel, "btnEffects", 4, "CycleEffects");
  rowLabel(panel, "resolution", 5, "ResolutionScale");
  settings.resolutionValue = valueButton(panel, panel, "btnResolution", 5, "CycleResolution");
  rowLabel(panel, "vsync", 6, "VSync");
  settings.vsyncValue = valueButton(panel, panel, "btnVSync", 6, "ToggleVSync");
  rowLabel(panel, "invert", 7, "InvertLook");
  settings.invertValue = valueButton(panel, panel, "btnInvertLook", 7, "ToggleInvertLook");
  rowLabel(panel, "sensitivity", 8, "CameraSensitivity");
  auto& sensitivity = slider(panel, "sensitivitySlider", 8, GameSettings::kMinSensitivity, GameSettings::kMaxSensitivity);
  sensitivity.onValueChanged.addCall(panel, "ChangeSensitivity");
  // SettingsPanel needs the slider itself as well as the text beside it: refresh() moves the
  // handle when the sensitivity changes.
  settings.sensitivitySlider = sensitivity;
  auto& sensitivityText = widgets::label(panel, "txtSensitivity", {kValueX + 210.0f, rowY(8)}, {90.0f, 44.0f}, "", 22);
  settings.sensitivityValue = sensitivityText;

  engine::Button& controls =
      widgets::button(panel, "btnControls", {-150.0f, -285.0f}, {260.0f, 64.0f}, kButton, "Controls");
  controls.onClick.addCall(uiRoot, "ButtonSound");
  controls.onClick.addCall(panel, "ShowControls");
  engine::Button& close = widgets::button(panel, "btnCloseSettings", {150.0f, -285.0f}, {260.0f, 64.0f}, kButton, "Back");
  close.onClick.addCall(uiRoot, "ButtonSound");
  // The operation's name contains the panel's object name, so both come from the same constant and
  // cannot drift apart.
  close.onClick.addCall(uiRoot, std::string("Hide ") + uinames::kSettingsPanel);
  close.object().addComponent<BackButton>();

  // Must be assigned before the panel is used: "ShowControls" and "HideControls" do nothing while
  // this handle is empty.
  settings.controlsPanel = controlsList(panel, uiRoot);
  panel.setActive(false);
  return panel;
}

}  // namespace mechshift
