#pragma once

#include "app/desktop/DesktopFrontEnd.h"
#include "tests/support/EngineFixture.h"

namespace mechshift::testing {

// A test that drives the real window: a display (the one DISPLAY names, else a private Xvfb), the front
// end opened on it, and the leak checker looking away for the test's length. The session bus and the GL
// driver keep allocations for the life of the process (some made on first use of a drawing path), which
// it cannot tell from ours; what the window tests drive of our own is leak-checked by the tests without a
// window. Machines with no display at all skip these tests.
class WindowFixture : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs between finding the display and opening the window (e.g. preferences the window reads).
  virtual void beforeWindowOpens() {}
  // The game's own scenes as a player meets them: English texts, no earlier level failures counted.
  void registerGame();

  app::DesktopFrontEnd frontEnd;
};

}  // namespace mechshift::testing
