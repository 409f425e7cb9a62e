#pragma once

namespace engine {

// The running application as the game sees it.
class Application {
 public:
  // Ends the application after the current frame. Does nothing when no engine runs.
  static void quit();
};

}  // namespace engine
