/*
 * Holds the drawing size in two process-wide ints, which setSize() changes together and the
 * registered reset returns to 1280x720.
 */
#include "engine/render/Screen.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

namespace engine {

namespace {
int gWidth = Screen::kDefaultWidth;
int gHeight = Screen::kDefaultHeight;
const ProcessState::Registration kReset{[] {
  gWidth = Screen::kDefaultWidth;
  gHeight = Screen::kDefaultHeight;
}};
}  // namespace

int Screen::width() { return gWidth; }

int Screen::height() { return gHeight; }

void Screen::setSize(int width, int height) {
  // One bad side rejects both: 0x720 leaves the previous width and height in place.
  if (width < 1 || height < 1) {
    Log::warning("Screen size " + std::to_string(width) + "x" + std::to_string(height) + " ignored");
    return;
  }
  gWidth = width;
  gHeight = height;
}

}  // namespace engine
