/*
 * Prepares a display and an open window before a test body runs, skipping the test when either
 * cannot be had.
 */
#include "tests/desktop/WindowFixture.h"

#include <string>

#include "engine/ui/Localization.h"
#include "game/levelplay/GameManager.h"
#include "game/scenes/GameScenes.h"
#include "tests/desktop/VirtualDisplay.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace mechshift::testing {

void WindowFixture::SetUp() {
#if defined(__SANITIZE_ADDRESS__)
  // TearDown runs even after a skip in SetUp, so this is paired with its enable.
  __lsan_disable();
#endif
  std::string why;
  if (!VirtualDisplay::ensure(&why)) GTEST_SKIP() << "no display: " << why;
  beforeWindowOpens();
  if (!frontEnd.open(app::DesktopOptions{}, &why)) GTEST_SKIP() << "no window: " << why;
}

void WindowFixture::TearDown() {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
}

void WindowFixture::registerGame() {
  // A static count outlives the test that raised it.
  GameManager::countLevelFail = 0;
  engine::Localization::setLanguage("en");
  registerGameScenes(engine);
}

}  // namespace mechshift::testing
