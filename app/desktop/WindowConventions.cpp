/*
 * Filters window events before the game sees them and keeps the window, the input mapping and the
 * saved settings in step. handle reacts to events as they come in, while beginFrame carries
 * settings the other way, into the window and the input mapping. Settings are written, and the
 * pause requested, only while an engine exists.
 */
#include "app/desktop/WindowConventions.h"

#include "app/desktop/InputMapper.h"
#include "app/desktop/SdlWindow.h"
#include "engine/core/Engine.h"
#include "game/scenes/BackButton.h"
#include "game/settings/GameSettings.h"

namespace mechshift::app {

WindowConventions::WindowConventions(SdlWindow& window, InputMapper& input)
    : window_(window), input_(input), vsyncApplied_(window.vsync()) {}

bool WindowConventions::handle(const SDL_Event& event) {
  // Repeats are left out, or holding the key would flip the mode back and forth.
  if (event.type == SDL_KEYDOWN && !event.key.repeat) {
    SDL_Keycode key = event.key.keysym.sym;
    bool altEnter = (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT);
    if (key == SDLK_F11 || altEnter) {
      toggleFullscreen();
      return true;
    }
  }
  // The key-up of Alt+Enter's Return would otherwise arrive without its press.
  if (event.type == SDL_KEYUP && (event.key.keysym.mod & KMOD_ALT) &&
      (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER))
    return true;
  // Window events are acted on but still reported as unhandled.
  if (event.type != SDL_WINDOWEVENT) return false;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      lostFocus();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focused_ = true;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      rememberSize();
      break;
    default:
      break;
  }
  return false;
}

void WindowConventions::lostFocus() {
  focused_ = false;
  // Keys let go while another window has the focus send no key-up here, so they would stay held.
  input_.releaseAll();
  // Between frames, so the pause runs as a click on the level's pause button would.
  if (engine::Engine::exists()) BackButton::pauseIfPlaying();
}

void WindowConventions::toggleFullscreen() {
  bool on = !window_.fullscreen();
  window_.setFullscreen(on);
  // Stores the mode the window reports afterwards, which may differ from the one requested.
  if (engine::Engine::exists()) GameSettings::setFullscreen(window_.fullscreen());
}

void WindowConventions::rememberSize() {
  if (!window_.plainWindow() || !engine::Engine::exists()) return;
  glm::ivec2 size = window_.windowSize();
  GameSettings::setWindowSize(size.x, size.y);
}

void WindowConventions::beginFrame() {
  bool vsync = GameSettings::vsync();
  // The window is told only about changes.
  if (vsync != vsyncApplied_) {
    window_.setVsync(vsync);
    vsyncApplied_ = vsync;
  }
  input_.setLook(GameSettings::cameraSensitivity(), GameSettings::invertLook());
}

}  // namespace mechshift::app
