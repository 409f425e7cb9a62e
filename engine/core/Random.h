#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The game's one random generator. Every draw in the game goes through it so that a seed fixes a run.
// The distributions are our own (not the standard library's) so results do not depend on the toolchain.
class Random {
 public:
  static void seed(std::uint64_t value);
  static std::uint64_t currentSeed();
  // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive].
  static float range(float minInclusive, float maxInclusive);
  // Float in [0, 1].
  static float value();

 private:
  static std::uint64_t next();
};

}  // namespace engine
