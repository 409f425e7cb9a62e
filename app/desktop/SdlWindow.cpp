#include "app/desktop/SdlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "app/desktop/DesktopOptions.h"

namespace mechshift::app {

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;

void fail(std::string* reason, const std::string& what) {
  if (reason) *reason = what + ": " + SDL_GetError();
}

}  // namespace

bool SdlWindow::isScreenDriver(std::string_view driver) {
  // SDL's offscreen and dummy drivers open "windows" nobody can see: a game that took them for a
  // screen would play forever in the dark instead of falling back to the headless game.
  return driver != "offscreen" && driver != "dummy" && driver != "evdev";
}

bool SdlWindow::videoAvailable(std::string* reason) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    fail(reason, "no display");
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  bool usable = true;
  if (!driver || !isScreenDriver(driver)) {
    usable = false;
    if (reason) *reason = std::string("SDL video driver '") + (driver ? driver : "") + "' is not a screen";
  } else if (SDL_GetNumVideoDisplays() < 1) {
    usable = false;
    fail(reason, "no display");
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return usable;
}

std::unique_ptr<SdlWindow> SdlWindow::open(const DesktopOptions& options, std::string* reason) {
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    fail(reason, "cannot start the window system");
    return nullptr;
  }
  std::unique_ptr<SdlWindow> window(new SdlWindow());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  window->window_ =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                       options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window->window_) {
    fail(reason, "cannot open the window");
    return nullptr;
  }
  // Phones hold the game in landscape; a window squeezed below this stops being playable.
  SDL_SetWindowMinimumSize(window->window_, 320, 180);
  window->context_ = SDL_GL_CreateContext(window->window_);
  if (!window->context_) {
    fail(reason, "no OpenGL 3.3 core context");
    return nullptr;
  }
  if (epoxy_gl_version() < 33) {
    if (reason) *reason = "the OpenGL driver offers less than version 3.3";
    return nullptr;
  }
  window->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  return window;
}

SdlWindow::~SdlWindow() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(kSubsystems);
  // The last window closed: SDL can let go of the rest (its session-bus connection among them).
  if (SDL_WasInit(0) == 0) SDL_Quit();
}

glm::ivec2 SdlWindow::drawableSize() const {
  glm::ivec2 size(0);
  SDL_GL_GetDrawableSize(window_, &size.x, &size.y);
  return size;
}

glm::ivec2 SdlWindow::windowSize() const {
  glm::ivec2 size(0);
  SDL_GetWindowSize(window_, &size.x, &size.y);
  return size;
}

void SdlWindow::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace mechshift::app
