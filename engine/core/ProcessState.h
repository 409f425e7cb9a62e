#pragma once

#include <vector>

namespace engine {

// The state a process keeps outside every engine: the random generator, overrides of the platform,
// the game's static flags and counters. A run or a test that must repeat starts with reset(), which
// puts every piece of it back the way a fresh process has it. The owner of each piece registers its
// reset beside the state itself, in the source file that defines it, so a piece linked into a program
// always comes with its reset:
//
//   namespace { const engine::ProcessState::Registration kReset{[] { counter = 0; }}; }
//
// Resets must not depend on each other's order, and must run while no engine is alive (the game
// session calls it before it builds its engine, the test fixture before the test builds anything).
class ProcessState {
 public:
  using Reset = void (*)();
  struct Registration {
    explicit Registration(Reset reset);
  };

  static void reset();

 private:
  static std::vector<Reset>& resets();
};

}  // namespace engine
