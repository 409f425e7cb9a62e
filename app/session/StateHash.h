#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Engine;
}

namespace mechshift::app {

// A fingerprint of the game's simulated state: every active object's name and transform (local
// position, rotation and scale, in hierarchy order), the health of everything that has some, the game
// manager's counters and flags, and every preference. Two runs that agree on it played alike; a run that
// differs in one bit of any of these differs in the hash. It is FNV-1a over the values' bytes, so it is
// the same on every build of one platform, and is written as 16 hex digits.
class StateHash {
 public:
  static std::uint64_t of(engine::Engine& engine);
  static std::string text(std::uint64_t hash);
};

}  // namespace mechshift::app
