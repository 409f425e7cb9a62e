#pragma once

#include <cstddef>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Bitmap;
}

namespace mechshift::app {

// What the window keeps of its frames for the people looking at it: pictures taken at set times of
// play (for screenshots and window tests), a log of every frame's duration (for frame-time figures), and
// a rolling window of recent durations for the on-screen overlay.
class FrameRecorder {
 public:
  struct Shot {
    double seconds = 0.0;
    std::string file;
  };

  FrameRecorder() = default;
  // Shots are taken in time order whatever order they were given in; the log file is opened at once
  // (a log that cannot be written is reported and left out, the game still runs).
  FrameRecorder(std::vector<Shot> shots, const std::optional<std::string>& frameLog);

  // One frame's measured duration in seconds, after `played` seconds of play in all.
  void recordFrame(double duration);
  // Writes every shot that is due at `played` seconds; `capture` gives the drawn frame's picture.
  void takeDueShots(double played, const std::function<engine::Bitmap()>& capture);
  bool shotsPending() const { return next_ < shots_.size(); }

  // Over the recent frames, in milliseconds.
  struct Stats {
    double median = 0.0;
    double p99 = 0.0;
    double fps = 0.0;
    std::size_t frames = 0;
  };
  Stats recent() const;
  // Median and 99th percentile of any list of durations (ms in, ms out); empty gives zeros.
  static Stats summarise(std::vector<double> milliseconds);

 private:
  static constexpr std::size_t kRecentFrames = 240;

  std::vector<Shot> shots_;
  std::size_t next_ = 0;
  std::ofstream log_;
  std::vector<double> recentMs_;
  std::size_t recentNext_ = 0;
};

}  // namespace mechshift::app
