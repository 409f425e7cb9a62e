/*
 * Reads the current engine's Clock afresh on each call and keeps no copy. During a physics step
 * deltaTime() and time() switch to the fixed values, while the unscaled ones do not.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

namespace {
const Clock& clock() { return Engine::current().clock(); }
}  // namespace

float Time::deltaTime() { return clock().inPhysicsStep ? kFixedDeltaTime : clock().deltaTime; }
float Time::unscaledDeltaTime() { return clock().unscaledDeltaTime; }
double Time::time() { return clock().inPhysicsStep ? clock().fixedTime : clock().time; }
double Time::unscaledTime() { return clock().unscaledTime; }
double Time::realtimeSinceStartup() { return clock().unscaledTime; }
double Time::fixedTime() { return clock().fixedTime; }
long Time::frameCount() { return clock().frameCount; }
float Time::timeScale() { return clock().timeScale; }
// -2 is stored as 0, and so is NaN, because its comparison fails.
void Time::setTimeScale(float scale) { Engine::current().clock().timeScale = std::max(0.0f, scale); }

}  // namespace engine
