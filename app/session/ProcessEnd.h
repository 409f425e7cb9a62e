#pragma once

namespace mechshift::app {

// The end of a game process. Once a run is over (its report, saves and logs written), what is left is
// tearing the engine down: its callbacks still run and may still log or save, but the memory it hands
// back goes to the system with the process a moment later anyway. The game's executable therefore stops
// returning memory to the heap from then on (HeapAtExit.cpp; not in builds with a sanitizer, which
// must see every block freed, nor in tests, which run many sessions in one process).
class ProcessEnd {
 public:
  static void begin();
  static bool begun();
};

}  // namespace mechshift::app
