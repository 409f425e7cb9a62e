#pragma once

namespace engine {
class Object;
}

namespace mechshift {

class UIManager;

// Builds the settings panel (hidden) under `parent`: the volume sliders (given to `ui`), language,
// graphics quality, vertical sync, look inversion and camera sensitivity, and the list of controls. Its
// close button goes back (Escape too).
engine::Object& buildSettingsPanel(engine::Object& parent, engine::Object& uiRoot, UIManager& ui);

}  // namespace mechshift
