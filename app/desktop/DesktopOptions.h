#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop/FrameRecorder.h"

namespace mechshift::app {

// How the desktop window opens and how long a session lasts.
struct DesktopOptions {
  std::string title = "Mechshift";
  // Window size in screen coordinates; the game's screen is the drawable size in pixels (larger on
  // high-density displays).
  int width = 1280;
  int height = 720;
  bool vsync = true;
  bool fullscreen = false;
  // Upper bound on frames per second when vsync is off or unsupported, so an idle menu does not spin a
  // core at full speed.
  int maxFps = 120;
  // Stop after this many frames (demos, scripted sessions); without it the session lasts until the
  // window closes or the game quits.
  std::optional<long> frameLimit;
  // Stop once this much real time has been played (the frames' measured steps added up).
  std::optional<double> secondsLimit;
  // Step every frame by this much game time instead of the measured frame time: a session that is
  // recorded or plays a replay then plays the same frames as the headless game does.
  std::optional<float> fixedStep;
  // Asked once per frame; true ends the session (Ctrl+C from the terminal).
  std::function<bool()> stopRequested;
  // Called with the frame's number (from 1) just before it is stepped, after the window's own input has
  // been fed: where a replay adds its steps.
  std::function<void(long frame)> beforeFrame;
  // Pictures of the window to write after so many seconds of play, and where each frame's duration goes.
  std::vector<FrameRecorder::Shot> screenshots;
  std::optional<std::string> frameLog;
};

}  // namespace mechshift::app
