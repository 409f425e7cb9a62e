#pragma once

#include <filesystem>
#include <fstream>

namespace mechshift::app {

// Mirrors the platform log into a file while it lives: one line per event, "LEVEL text" (debug,
// warning, error), flushed at once so the file is complete even if the process dies.
class LogFile {
 public:
  // Throws std::runtime_error when the file cannot be opened.
  explicit LogFile(const std::filesystem::path& file);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

 private:
  std::ofstream out_;
  int sink_;
};

}  // namespace mechshift::app
