#include "engine/platform/Notice.h"

#include <unistd.h>

#include <set>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::set<std::string, std::less<>>& reported() {
  static std::set<std::string, std::less<>> keys;
  return keys;
}

}  // namespace

void Notice::warn(std::string_view text) {
  Log::warning(text);
  // One write, so lines from two threads or processes cannot interleave inside a line.
  std::string line = "mechshift: " + std::string(text) + "\n";
  [[maybe_unused]] auto ignored = ::write(STDERR_FILENO, line.data(), line.size());
}

void Notice::warnOnce(std::string_view key, std::string_view text) {
  if (reported().emplace(key).second) warn(text);
}

void Notice::reset() { reported().clear(); }

}  // namespace engine
