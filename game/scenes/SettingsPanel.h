#pragma once

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Handle.h"

namespace engine {
class Object;
class Slider;
class Text;
}  // namespace engine

namespace mechshift {

// The settings panel's behaviour: its buttons call the operations registered here, which change a
// GameSettings value (stored at once and effective at once), and the value captions follow every change,
// in the language shown.
//
// Operations: "PreviousLanguage", "NextLanguage", "CycleShadows", "CycleEffects", "CycleResolution",
// "ToggleVSync", "ToggleInvertLook", "ChangeSensitivity" (slider value), "ShowControls", "HideControls".
class SettingsPanel : public engine::Component {
 public:
  engine::Handle<engine::Text> languageValue;
  engine::Handle<engine::Text> shadowValue;
  engine::Handle<engine::Text> effectValue;
  engine::Handle<engine::Text> resolutionValue;
  engine::Handle<engine::Text> vsyncValue;
  engine::Handle<engine::Text> invertValue;
  engine::Handle<engine::Text> sensitivityValue;
  engine::Handle<engine::Slider> sensitivitySlider;
  engine::Handle<engine::Object> controlsPanel;

  void awake() override;
  void onEnable() override;
  void onDisable() override;

  // The resolution scales the chooser steps through, largest first.
  static constexpr float kResolutionSteps[] = {1.0f, 0.75f, 0.5f};

 private:
  void stepLanguage(int direction);
  void refresh();

  engine::StaticEvent::Token settingsToken_ = 0;
  engine::StaticEvent::Token languageToken_ = 0;
};

}  // namespace mechshift
