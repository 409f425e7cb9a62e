#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

struct SDL_Window;

namespace mechshift::app {

struct DesktopOptions;

// The game's window with its OpenGL 3.3 core context, current on the calling thread while it lives.
// SDL's video and game-controller subsystems stay initialised for as long as a window is open.
class SdlWindow {
 public:
  // Whether SDL can reach a display at all; `reason` gets SDL's own explanation when not. A display
  // found stays connected for the next window to open, which takes it over.
  static bool videoAvailable(std::string* reason = nullptr);
  // Whether an SDL video driver shows its windows to someone.
  static bool isScreenDriver(std::string_view driver);
  // Null (with the reason) when no window or GL 3.3 context can be had.
  static std::unique_ptr<SdlWindow> open(const DesktopOptions& options, std::string* reason = nullptr);

  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* handle() const { return window_; }
  // Pixels of the GL drawing area; window coordinates (mouse positions) may be fewer on dense screens.
  glm::ivec2 drawableSize() const;
  glm::ivec2 windowSize() const;
  bool vsync() const { return vsync_; }
  // Asks the driver for (or off) waiting for the display's refresh; false when it refuses.
  bool setVsync(bool on);
  // Fullscreen at the desktop's own resolution, or back to the window it was.
  void setFullscreen(bool on);
  bool fullscreen() const;
  // Neither fullscreen, maximised nor minimised: the size the player chose by hand.
  bool plainWindow() const;
  void swap();

 private:
  SdlWindow() = default;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool vsync_ = false;
};

}  // namespace mechshift::app
