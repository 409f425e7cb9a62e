#pragma once

#include <SDL_events.h>

namespace mechshift::app {

class InputMapper;
class SdlWindow;

// What players expect of a desktop game's window, on top of feeding its input to the game:
//   F11 or Alt+Enter       fullscreen on and off (remembered for the next start)
//   focus lost, minimised  a level being played pauses with its pause panel; menus just idle
//   resized by hand        the size is remembered for the next start
// and the player's display and look settings reach the window and the input mapping every frame, so a
// change in the settings panel shows at once.
class WindowConventions {
 public:
  WindowConventions(SdlWindow& window, InputMapper& input);

  // True when the event was one of the window's own keys and must not reach the game.
  bool handle(const SDL_Event& event);
  // Brings the window (vsync) and the input mapping (look sensitivity, inversion) up to the settings.
  void beginFrame();
  void toggleFullscreen();
  // Whether the window has the keyboard focus; an unfocused window draws fewer frames.
  bool focused() const { return focused_; }

  // Frames per second an unfocused window is held to.
  static constexpr int kBackgroundFps = 20;

 private:
  void lostFocus();
  void rememberSize();

  SdlWindow& window_;
  InputMapper& input_;
  bool focused_ = true;
  bool vsyncApplied_;
};

}  // namespace mechshift::app
