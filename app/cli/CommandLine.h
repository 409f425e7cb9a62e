#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/Options.h"

namespace mechshift::app {

// Bad command-line input; the message is one line, ready for stderr.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Turns argv into Options. Options take their value as the next argument or after '=' (--frames=10);
// an unknown option, a missing or malformed value, or a stray argument is a UsageError.
class CommandLine {
 public:
  static Options parse(const std::vector<std::string>& args);
  static Options parse(int argc, char** argv);
  // "KEY=VALUE" with VALUE an integer, a number with a dot, or else a string.
  static PrefAssignment parsePref(std::string_view text);
  static std::string usage();
};

}  // namespace mechshift::app
