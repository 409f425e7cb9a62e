#pragma once

#include <filesystem>
#include <string>

namespace mechshift::app {

// Checks made before a run touches the disk, so a bad path stops it with nothing written. Failures are
// UsageErrors with a one-line message.
class PathCheck {
 public:
  // A directory that exists and can be written to, or that can be created (its nearest existing ancestor
  // is a writable directory).
  static void writableDirectory(const std::filesystem::path& dir, const std::string& what);
  // A file that can be created or replaced: not a directory, in an existing writable directory.
  static void writableFile(const std::filesystem::path& file, const std::string& what);
};

}  // namespace mechshift::app
