#pragma once

#include <string_view>

namespace engine {

// A warning the player must see even without a log file (a damaged save moved aside, a directory that
// cannot be written): it goes to the log as a warning and to stderr as "mechshift: TEXT".
class Notice {
 public:
  static void warn(std::string_view text);
  // The same, but only the first time in this run for `key`, so a failure repeated every frame or every
  // save is reported once.
  static void warnOnce(std::string_view key, std::string_view text);
  // Forgets which keys were reported (tests).
  static void reset();
};

}  // namespace engine
