#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace mechshift::app {

// --frame-log without a window: the CPU time of each frame in milliseconds, one a line, written when the
// run ends (so that measuring adds no file writes to the frames it measures).
class FrameCpuLog {
 public:
  explicit FrameCpuLog(std::string file) : file_(std::move(file)) {}

  // Frames follow each other, so one reading of the clock ends a frame and starts the next (the clock is
  // a system call: two a frame were ~1 ms of a 852-frame run). A frame's time so includes the input
  // fed before it is stepped.
  void begin() { last_ = now(); }
  void endFrame() {
    double ended = now();
    milliseconds_.push_back(1e3 * (ended - last_));
    last_ = ended;
  }
  // False, with a log line, when the file cannot be written.
  bool write() const;

 private:
  // The whole process's CPU time, so that work handed to another thread still counts.
  static double now() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
  }

  std::string file_;
  std::vector<double> milliseconds_;
  double last_ = 0.0;
};

}  // namespace mechshift::app
