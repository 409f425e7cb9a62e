#pragma once

namespace mechshift::app {

// What main() does: reads the command line, picks the front end and turns bad input into a one-line
// message on stderr with a non-zero exit code (2 for bad input, 1 for a run that failed).
class Launcher {
 public:
  static int main(int argc, char** argv);
};

}  // namespace mechshift::app
