#include "tests/support/EngineFixture.h"

namespace mechshift::testing {

EngineTest::EngineTest() {
  engine::Random::seed(1);
  engine.scenes().createScene("Test");
}

}  // namespace mechshift::testing
