#pragma once

namespace mechshift::app {

// Mirrors the log's warnings and errors to stderr while it lives, so a player who never asked for
// --log still hears that a save was damaged or a link could not be opened. Debug lines stay out of it.
// A text repeated frame after frame is printed once.
class StderrLog {
 public:
  StderrLog();
  ~StderrLog();
  StderrLog(const StderrLog&) = delete;
  StderrLog& operator=(const StderrLog&) = delete;

 private:
  int sink_;
};

}  // namespace mechshift::app
