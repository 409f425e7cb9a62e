#include "tests/support/EngineFixture.h"

#include "engine/core/ProcessState.h"

namespace mechshift::testing {

EngineTest::EngineTest() {
  // The engine member is still empty here, so nothing of it sees the reset.
  engine::ProcessState::reset();
  engine::Random::seed(1);
  engine.scenes().createScene("Test");
}

}  // namespace mechshift::testing
