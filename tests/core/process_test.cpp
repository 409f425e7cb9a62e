/*
 * Checks that systems get their frame hooks by fixed order rather than by creation, and that a
 * process-wide reset restores registered state and the random generator. The systems write to one
 * shared list, which a test must clear before it builds an engine of its own.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Random.h"

namespace {

std::vector<std::string> calls;

// Each Order makes a distinct type, so one engine can hold several of these, and the number in an
// entry tells which system wrote it.
template <int Order>
class RecordingSystem : public engine::EngineSystem {
 public:
  static constexpr int kFrameOrder = Order;
  void beginFrame() override { calls.push_back("begin" + std::to_string(Order)); }
  void endFrame() override { calls.push_back("end" + std::to_string(Order)); }
};

using Early = RecordingSystem<engine::FrameOrder::kGame>;
using Late = RecordingSystem<engine::FrameOrder::kGame + 2>;

// Creates two more systems from inside its first hook: one sorting before it, one after.
class SpawningSystem : public engine::EngineSystem {
 public:
  static constexpr int kFrameOrder = engine::FrameOrder::kGame + 1;
  void beginFrame() override {
    calls.push_back("spawn");
    // Both are created while the engine is walking its systems, so the walk must cope with one
    // landing on either side of the current position.
    engine::Engine::current().system<Early>();
    engine::Engine::current().system<Late>();
  }
};

TEST(FrameOrderTest, SystemsRunInTheirFixedOrderWhateverCreatedThemFirst) {
  calls.clear();
  engine::Engine engine;
  engine.system<Late>();
  engine.system<Early>();
  engine.step();
  EXPECT_EQ(calls, (std::vector<std::string>{"begin100", "begin102", "end100", "end102"}));
}

TEST(FrameOrderTest, ASystemCreatedDuringAHookRunsThisWalkOnlyIfItSortsAfter) {
  calls.clear();
  engine::Engine engine;
  engine.system<SpawningSystem>();
  engine.step();
  // Early sorts before the spawner, so its first beginFrame is next frame's; Late runs at once.
  EXPECT_EQ(calls, (std::vector<std::string>{"spawn", "begin102", "end100", "end102"}));
}

int counter = 0;
// Registers the reset when the program starts, before any test runs.
const engine::ProcessState::Registration kCounterReset{[] { counter = 0; }};

TEST(ProcessStateTest, ResetPutsRegisteredStateAndTheGeneratorBackToAFreshProcess) {
  engine::ProcessState::reset();
  const std::uint64_t first = static_cast<std::uint64_t>(engine::Random::range(0, 1 << 30));
  // Disturbs both the registered counter and the generator, so the second reset has something to
  // undo. Drawing the same number as before shows the generator is back at its starting point.
  counter = 5;
  engine::Random::seed(99);
  engine::ProcessState::reset();
  EXPECT_EQ(counter, 0);
  EXPECT_EQ(static_cast<std::uint64_t>(engine::Random::range(0, 1 << 30)), first);
}

}  // namespace
