#include "app/desktop/SdlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "app/desktop/DesktopOptions.h"
#include "engine/core/Log.h"
#include "engine/platform/Bitmap.h"
#include "engine/platform/Paths.h"

namespace mechshift::app {

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;

// A probe that found a screen keeps the video subsystem (its display connection) for the window that
// follows instead of starting it twice: that second start was a tenth of the game's start in a window.
// The window takes it over when it opens.
bool gProbeHoldsVideo = false;

void releaseProbe() {
  if (!gProbeHoldsVideo) return;
  gProbeHoldsVideo = false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void fail(std::string* reason, const std::string& what) {
  if (reason) *reason = what + ": " + SDL_GetError();
}

// The icon the install puts beside the game (the build tree has the same layout); a window without it
// just shows the desktop's default.
void setIcon(SDL_Window* window) {
  const auto file = engine::Paths::executableDir() / "../share/icons/hicolor/256x256/apps/mechshift.png";
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::optional<engine::Bitmap> icon = engine::Bitmap::decode(bytes);
  if (!icon) {
    engine::Log::debug("No window icon at " + file.lexically_normal().string());
    return;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon->pixels().data(), icon->width(), icon->height(), 32,
                                                            icon->width() * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace

bool SdlWindow::isScreenDriver(std::string_view driver) {
  // SDL's offscreen and dummy drivers open "windows" nobody can see: a game that took them for a
  // screen would play forever in the dark instead of falling back to the headless game.
  return driver != "offscreen" && driver != "dummy" && driver != "evdev";
}

bool SdlWindow::videoAvailable(std::string* reason) {
  if (gProbeHoldsVideo) return true;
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
  if (usable) {
    gProbeHoldsVideo = true;
    return true;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // Nothing else of SDL in use: let go of all of it, as a closing window does.
  if (SDL_WasInit(0) == 0) SDL_Quit();
  return false;
}

std::unique_ptr<SdlWindow> SdlWindow::open(const DesktopOptions& options, std::string* reason) {
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    fail(reason, "cannot start the window system");
    return nullptr;
  }
  releaseProbe();
  std::unique_ptr<SdlWindow> window(new SdlWindow());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
  if (!window->window_) {
    fail(reason, "cannot open the window");
    return nullptr;
  }
  // Phones hold the game in landscape; a window squeezed below this stops being playable.
  SDL_SetWindowMinimumSize(window->window_, 320, 180);
  setIcon(window->window_);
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

bool SdlWindow::setVsync(bool on) {
  vsync_ = on && SDL_GL_SetSwapInterval(1) == 0;
  if (!on) SDL_GL_SetSwapInterval(0);
  return vsync_ == on;
}

void SdlWindow::setFullscreen(bool on) {
  if (on == fullscreen()) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    engine::Log::warning(std::string("Fullscreen switch refused: ") + SDL_GetError());
}

bool SdlWindow::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

bool SdlWindow::plainWindow() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) == 0;
}

void SdlWindow::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace mechshift::app
