#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "app/desktop/DesktopOptions.h"
#include "app/desktop/FrameRecorder.h"

namespace engine {
class Bitmap;
class Engine;
}  // namespace engine

namespace mechshift::app {

class AudioOutput;
class FontFace;
class InputMapper;
class SceneRenderer;
class SdlWindow;
class UiRenderer;
class WindowConventions;

// The game in a window: an SDL2 window with an OpenGL 3.3 core context, the 3D view of the running
// scenes with their screen UI on top, keyboard, mouse, touch and gamepad input (see InputMapper for the
// bindings), and sound through OpenAL when there is a device. It plays the engine in real time, one
// engine step per displayed frame, with the frame's measured duration as its real step.
//
// The engine is prepared by the caller (scenes registered and the first one loaded, preferences open),
// exactly as for a headless run; the front end only feeds it input, steps it and shows it.
class DesktopFrontEnd {
 public:
  // Whether a window can be opened here; `reason` (if given) says why not, for a one-line message.
  static bool available(std::string* reason = nullptr);

  DesktopFrontEnd();
  ~DesktopFrontEnd();
  DesktopFrontEnd(const DesktopFrontEnd&) = delete;
  DesktopFrontEnd& operator=(const DesktopFrontEnd&) = delete;

  // Opens the window, its renderers and the sound output. False (with the reason) when no window can
  // be had; calling it again once open does nothing.
  bool open(const DesktopOptions& options, std::string* reason = nullptr);
  bool isOpen() const { return window_ != nullptr; }

  // Plays frames until the window is closed, the game quits, options.stopRequested() says so or a
  // frame or time limit is reached. Opens the window first if needed. Returns the process exit code:
  // 0, or 1 when no window could be opened (the reason goes to the log as an error).
  int run(engine::Engine& engine, const DesktopOptions& options);

  // The parts of one frame, for tests and tools that drive the loop themselves. pollEvents feeds the
  // window's events to the current engine's input and returns false once the window was asked to close.
  bool pollEvents();
  // Brings the current engine's screen size (3D and UI) up to date with the window's drawable area.
  void syncScreenSize();
  // Hands the per-frame input (sticks, pointer motion) and the player's settings over; call just
  // before the engine step.
  void beginFrame();
  // Draws the 3D view and the UI into the back buffer (shown by present()).
  void drawFrame();
  void present();
  // The back buffer as drawn by the last drawFrame(), rows from the top.
  engine::Bitmap capture() const;
  glm::ivec2 drawableSize() const;
  bool hasSound() const;
  // Fullscreen, focus and the player's display settings (for tests that drive frames themselves).
  WindowConventions& conventions() { return *conventions_; }

 private:
  void throttle(double frameStart, const DesktopOptions& options) const;

  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<FontFace> font_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  std::unique_ptr<InputMapper> input_;
  std::unique_ptr<AudioOutput> audio_;
  std::unique_ptr<WindowConventions> conventions_;
  FrameRecorder recorder_;
  // F3 shows the recent frame times over the game.
  bool showFrameTimes_ = false;
};

}  // namespace mechshift::app
