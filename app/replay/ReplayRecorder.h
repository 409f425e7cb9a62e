#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"

namespace mechshift::app {

// Writes a run's input as a replay that plays the run again. Before each frame (after the window, a
// replay or the bot has fed it) it notes what the input holds and which buttons were clicked since the
// last frame; at the end it writes every button, key and axis as one step per unbroken run of frames,
// and an end step at the run's last frame.
//
// Times and durations are written at the middle of their frame ((n - 0.5) frames), so the text's
// rounding can never move a step into the next frame when it is read back.
class ReplayRecorder {
 public:
  ReplayRecorder(std::filesystem::path file, float frameStep);
  ~ReplayRecorder();
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // Notes the input of `frame` (numbered from 1), just before it is stepped.
  void beginFrame(long frame);
  // Ends every run after `lastFrame` and writes the file. Throws std::runtime_error if it cannot.
  void finish(long lastFrame);

 private:
  struct Open {
    long start;
    std::size_t line;
    float value = 0.0f;
  };
  std::size_t reserveLine(long frame);
  std::string time(long frame) const;
  std::string duration(long frames) const;
  void close(Open& run, long end, const std::string& what);
  void clicked(const std::string& path);
  void note(long frame, const engine::InputSystem::Held& held);

  std::filesystem::path file_;
  double frameStep_;
  long frame_ = 0;
  std::vector<std::string> lines_;
  std::map<std::string, Open> buttons_;
  std::map<engine::KeyCode, Open> keys_;
  std::map<std::string, Open> axes_;
};

}  // namespace mechshift::app
