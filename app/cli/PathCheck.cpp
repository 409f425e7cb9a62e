/*
 * Answers from the file system's present state whether a directory or file could be written,
 * throwing UsageError if not. Nothing is created or opened.
 */
#include "app/cli/PathCheck.h"

#include <unistd.h>

#include "app/cli/CommandLine.h"

namespace mechshift::app {

namespace fs = std::filesystem;

namespace {

// Adding an entry to a directory takes search permission as well as write permission.
bool canWriteInto(const fs::path& dir) { return ::access(dir.c_str(), W_OK | X_OK) == 0; }

}  // namespace

void PathCheck::writableDirectory(const fs::path& dir, const std::string& what) {
  std::error_code ec;
  // Made absolute so that a relative path has ancestors to climb. If only /data exists, /data/a/b
  // climbs to /data. symlink_status counts a dangling link as existing, so the climb stops there
  // and the directory test refuses it.
  fs::path existing = fs::absolute(dir, ec);
  if (ec) throw UsageError(what + " " + dir.string() + " is not a usable path");
  // Walk up to the part of the path that exists: that is where the missing directories would be made.
  while (!fs::exists(fs::symlink_status(existing, ec)) && existing.has_relative_path())
    existing = existing.parent_path();
  if (!fs::is_directory(existing, ec)) {
    throw UsageError(what + " " + dir.string() + " cannot be used: " + existing.string() + " is not a directory");
  }
  if (!canWriteInto(existing)) throw UsageError(what + " " + dir.string() + " is not writable");
}

void PathCheck::writableFile(const fs::path& file, const std::string& what) {
  std::error_code ec;
  if (fs::is_directory(file, ec)) throw UsageError(what + " " + file.string() + " is a directory");
  // Without absolute(), a bare file name would have an empty parent.
  fs::path parent = fs::absolute(file, ec).parent_path();
  if (ec || !fs::is_directory(parent, ec))
    throw UsageError(what + " " + file.string() + " cannot be written: no directory " + parent.string());
  if (!canWriteInto(parent)) throw UsageError(what + " " + file.string() + " cannot be written: directory not writable");
  if (fs::exists(file, ec) && ::access(file.c_str(), W_OK) != 0)
    throw UsageError(what + " " + file.string() + " is not writable");
}

}  // namespace mechshift::app
