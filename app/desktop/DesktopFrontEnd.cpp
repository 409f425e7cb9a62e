/*
 * Opens a window with its renderers, input and sound, and plays the engine in it. run() drives the
 * whole session, and its loop uses the same public frame steps that a caller can use alone: poll
 * events, sync the size, feed input, step the engine, draw, present. window_ doubles as the flag
 * for being open, since open() clears it again when a renderer fails. Drawing and capture work on
 * the back buffer, so both must come before present() swaps it away. Times are seconds taken from
 * SDL's performance counter.
 */
#include "app/desktop/DesktopFrontEnd.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "app/desktop/AudioOutput.h"
#include "app/desktop/FontFace.h"
#include "app/desktop/FrameView.h"
#include "app/desktop/InputMapper.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/SdlWindow.h"
#include "app/desktop/UiRenderer.h"
#include "app/desktop/WindowConventions.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Bitmap.h"
#include "engine/render/ModelPoses.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiScreen.h"
#include "game/settings/GameSettings.h"

namespace mechshift::app {

bool DesktopFrontEnd::available(std::string* reason) { return SdlWindow::videoAvailable(reason); }

DesktopFrontEnd::DesktopFrontEnd() = default;

// Defined here because the header only forward-declares the owned types, and unique_ptr needs them
// complete to delete them. Members die in reverse order of declaration, so the renderers go before
// window_, and ui_ before the font whose raw pointer it was given.
DesktopFrontEnd::~DesktopFrontEnd() = default;

bool DesktopFrontEnd::open(const DesktopOptions& options, std::string* reason) {
  if (window_) return true;
  // The window comes first: the renderers built below need its GL context to be current.
  window_ = SdlWindow::open(options, reason);
  if (!window_) return false;
  try {
    scene_ = std::make_unique<SceneRenderer>();
    font_ = FontFace::load(FontFace::defaultPath());
    // A missing font is not a failure: ui_ is then built with a null font pointer and opening goes
    // on.
    if (!font_)
      engine::Log::warning("UI font " + FontFace::defaultPath().string() + " cannot be read; labels stay blank");
    ui_ = std::make_unique<UiRenderer>(font_.get());
  } catch (const std::exception& e) {
    // GL objects go before the context that holds them.
    ui_.reset();
    scene_.reset();
    // With window_ null again, isOpen() is false and a later open() starts afresh instead of
    // returning early.
    window_.reset();
    if (reason) *reason = e.what();
    return false;
  }
  input_ = std::make_unique<InputMapper>();
  // Takes references to the window and the input mapper, so both must exist by now.
  conventions_ = std::make_unique<WindowConventions>(*window_, *input_);
  audio_ = std::make_unique<AudioOutput>(engine::Engine::current().system<engine::AudioSystem>());
  // Every frame is drawn, so every model is looked at every frame.
  engine::Engine::current().system<engine::ModelPoses>().poseInUpdate = true;
  return true;
}

glm::ivec2 DesktopFrontEnd::drawableSize() const { return window_ ? window_->drawableSize() : glm::ivec2(0); }

bool DesktopFrontEnd::hasSound() const { return audio_ && audio_->active(); }

void DesktopFrontEnd::syncScreenSize() {
  if (!window_) return;
  glm::ivec2 pixels = window_->drawableSize();
  // Input gets both sizes because they can differ: a 1280x720 window on a display of double
  // density has 2560x1440 pixels. This runs before the area check, so input hears of a minimised
  // window too.
  input_->setScreen(glm::vec2(window_->windowSize()), glm::vec2(pixels));
  // A minimised window has no area; the game keeps the last size it had.
  if (pixels.x < 1 || pixels.y < 1) return;
  engine::Screen::setSize(pixels.x, pixels.y);
  engine::UiScreen::get().setSize(glm::vec2(pixels));
}

// Needs a successful open(), as conventions_ and input_ are used unchecked. The queue is drained
// even after a request to close, so the events behind it are still handled. An event that
// conventions_ claims goes no further.
bool DesktopFrontEnd::pollEvents() {
  bool keepOpen = true;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (conventions_->handle(event)) continue;
    if (event.type == SDL_QUIT) {
      keepOpen = false;
    } else if (event.type == SDL_WINDOWEVENT) {
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          keepOpen = false;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          syncScreenSize();
          break;
        default:
          break;
      }
    } else {
      // Key repeats are ignored, or holding F3 would flicker the overlay. The key press still
      // reaches the input mapper below.
      if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F3 && !event.key.repeat)
        showFrameTimes_ = !showFrameTimes_;
      input_->handle(event);
    }
  }
  return keepOpen;
}

void DesktopFrontEnd::beginFrame() {
  conventions_->beginFrame();
  input_->beginFrame();
}

void DesktopFrontEnd::drawFrame() {
  // Without a window the size is zero, so this returns before scene_ and ui_ are touched; a
  // minimised window skips drawing the same way.
  glm::ivec2 size = drawableSize();
  if (size.x < 1 || size.y < 1) return;
  // The graphics settings apply the moment they change.
  scene_->setShadowDetail(GameSettings::shadowDetail());
  scene_->setResolutionScale(GameSettings::resolutionScale());
  FrameView frame =
      FrameView::build(static_cast<float>(size.x) / static_cast<float>(size.y), GameSettings::effectDetail());
  scene_->draw(frame, size);
  ui_->draw(size);
  if (showFrameTimes_) {
    FrameRecorder::Stats stats = recorder_.recent();
    char text[160];
    std::snprintf(text, sizeof text, "%.0f fps\nmedian %.2f ms\np99 %.2f ms (%zu frames)", stats.fps, stats.median,
                  stats.p99, stats.frames);
    ui_->drawOverlay(text, size);
  }
}

void DesktopFrontEnd::present() {
  if (window_) window_->swap();
}

// Must run after drawFrame() and before present(), because a swap leaves the back buffer's
// contents undefined. Without any drawable area it returns the empty bitmap.
engine::Bitmap DesktopFrontEnd::capture() const {
  glm::ivec2 size = drawableSize();
  engine::Bitmap bitmap(size.x, size.y);
  if (bitmap.empty()) return bitmap;
  std::vector<std::uint8_t> rows(bitmap.pixels().size());
  glReadBuffer(GL_BACK);
  // Rows are packed without padding, whatever alignment was set before, so the stride below is
  // exactly width times four.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL reads from the bottom row up; pictures are kept from the top.
  const std::size_t stride = static_cast<std::size_t>(size.x) * 4;
  // Row y is taken from GL row size.y - 1 - y: at a height of 720, the top row 0 comes from GL row
  // 719.
  for (int y = 0; y < size.y; ++y)
    std::memcpy(bitmap.pixels().data() + static_cast<std::size_t>(y) * stride,
                rows.data() + static_cast<std::size_t>(size.y - 1 - y) * stride, stride);
  return bitmap;
}

void DesktopFrontEnd::throttle(double frameStart, const DesktopOptions& options) const {
  // A window in the background only idles: its menus wait and a level is paused.
  int maxFps = conventions_->focused() ? options.maxFps : WindowConventions::kBackgroundFps;
  if (maxFps <= 0) return;
  double budget = 1.0 / maxFps;
  double elapsed =
      static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()) -
      frameStart;
  if (elapsed < budget) SDL_Delay(static_cast<Uint32>((budget - elapsed) * 1000.0));
}

int DesktopFrontEnd::run(engine::Engine& engine, const DesktopOptions& options) {
  std::string reason;
  if (!open(options, &reason)) {
    engine::Log::error("No desktop window: " + reason);
    return 1;
  }
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  auto now = [&] { return static_cast<double>(SDL_GetPerformanceCounter()) / frequency; };
  double last = now();
  double played = 0.0;
  // Replaces the recorder, so a second run starts with its own shots, log and recent times.
  recorder_ = FrameRecorder(options.screenshots, options.frameLog);
  for (long frame = 1; !options.frameLimit || frame <= *options.frameLimit; ++frame) {
    // Checked before the step, so play can pass the limit by part of a step. With a fixed step of
    // 0.25 and a limit of 1.0, four frames are played and the fifth is not begun.
    if (options.secondsLimit && played >= *options.secondsLimit) break;
    double start = now();
    if (!pollEvents()) break;
    if (options.stopRequested && options.stopRequested()) break;
    syncScreenSize();
    // The first frame has no previous one to measure from; it counts as one display refresh.
    float step = frame == 1 ? engine::Engine::kDefaultFrameStep : static_cast<float>(start - last);
    // Overrides the first frame's step as well. The recorder below still gets the measured
    // duration, so frame figures stay real in a fixed-step session.
    if (options.fixedStep) step = *options.fixedStep;
    if (frame > 1) recorder_.recordFrame(start - last);
    last = start;
    beginFrame();
    if (options.beforeFrame) options.beforeFrame(frame);
    engine.step(step);
    played += step;
    // The frame in which the game quits is neither drawn nor captured, so shots falling due in it
    // are not written.
    if (engine.quitRequested()) break;
    drawFrame();
    // The picture is read between drawing and presenting, while the back buffer still holds this
    // frame.
    recorder_.takeDueShots(played, [this] { return capture(); });
    present();
    throttle(start, options);
  }
  return 0;
}

}  // namespace mechshift::app
