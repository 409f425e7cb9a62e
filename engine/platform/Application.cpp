/*
 * Keeps the wanted frame rate in one variable for the whole process, with negative values stored
 * as 0, and hands quit requests to the current engine.
 */
#include "engine/platform/Application.h"

#include "engine/core/Engine.h"
#include "engine/core/ProcessState.h"

namespace engine {

namespace {
int targetFrameRate_ = 0;
const ProcessState::Registration kReset{[] { targetFrameRate_ = 0; }};
}  // namespace

void Application::quit() {
  if (Engine::exists()) Engine::current().quit();
}

void Application::setTargetFrameRate(int framesPerSecond) {
  targetFrameRate_ = framesPerSecond < 0 ? 0 : framesPerSecond;
}

int Application::targetFrameRate() { return targetFrameRate_; }

}  // namespace engine
