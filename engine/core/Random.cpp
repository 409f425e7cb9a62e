/*
 * Draws every number from one 64-bit Mersenne Twister, so the seed and the order of calls fix the
 * results. A process reset reseeds it with the starting seed.
 */
#include "engine/core/Random.h"

#include "engine/core/ProcessState.h"

namespace engine {

namespace {
constexpr std::uint64_t kStartSeed = 0x5eedu;
std::mt19937_64 generator{kStartSeed};
std::uint64_t seedValue = kStartSeed;
const ProcessState::Registration kReset{[] { Random::seed(kStartSeed); }};
}  // namespace

void Random::seed(std::uint64_t value) {
  seedValue = value;
  generator.seed(value);
}

std::uint64_t Random::currentSeed() { return seedValue; }

std::uint64_t Random::next() { return generator(); }

int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps the draw uniform for spans that do not divide 2^64.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t draw;
  // For a span of 10 the limit is UINT64_MAX - 5, a multiple of 10, so the few draws from there up
  // are repeated.
  do {
    draw = next();
  } while (draw >= limit);
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(draw % span));
}

// The top 53 bits fit a double exactly, and dividing by their largest value lets 1.0 come out.
float Random::value() { return static_cast<float>(static_cast<double>(next() >> 11) / static_cast<double>((1ull << 53) - 1)); }

float Random::range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace engine
