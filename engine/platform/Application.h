#pragma once

namespace engine {

// The running application as the game sees it.
class Application {
 public:
  // Ends the application after the current frame. Does nothing when no engine runs.
  static void quit();
  // The frame rate the front end aims for; 0 (the default) leaves it to the display. Headless runs
  // keep their fixed step whatever is set here.
  static void setTargetFrameRate(int framesPerSecond);
  static int targetFrameRate();
};

}  // namespace engine
