#pragma once

namespace mechshift::app {

// Turns Ctrl+C and SIGTERM into a polite stop: the run ends after the current frame and still saves
// the preferences and writes its report.
class StopSignal {
 public:
  static void install();
  static bool requested();
};

}  // namespace mechshift::app
