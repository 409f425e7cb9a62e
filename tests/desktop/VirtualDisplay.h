#pragma once

#include <string>

namespace mechshift::testing {

// A display for window tests: the one DISPLAY names if it answers, else a private Xvfb server started
// for this test process (and stopped when it exits). Machines without either skip the window tests.
class VirtualDisplay {
 public:
  // True once a window can be opened; `why` says why not.
  static bool ensure(std::string* why);
};

}  // namespace mechshift::testing
