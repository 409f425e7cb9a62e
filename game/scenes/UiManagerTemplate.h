#pragma once

namespace engine {
class Object;
}

namespace mechshift {

// Builds the stored "UIManager" template under `root`: the main-menu root (play, store, more games,
// exit, volume sliders) and the level-play root (HUD, pause button, instruction, pause, game-over,
// level-complete and rating panels), each button wired to its UI manager operation and each wired event
// to the panel it shows or hides.
void buildUiManagerTemplate(engine::Object& root);

}  // namespace mechshift
