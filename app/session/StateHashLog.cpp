/*
 * Logs the state hash on frames divisible by the interval: with 60, frames 60 and 120 but not 90.
 * Zero or less logs nothing.
 */
#include "app/session/StateHashLog.h"

#include <string>

#include "app/session/StateHash.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace mechshift::app {

void StateHashLog::endFrame() {
  if (interval_ <= 0) return;
  engine::Engine& engine = engine::Engine::current();
  const long frame = engine.clock().frameCount;
  if (frame % interval_ != 0) return;
  engine::Log::debug("stateHash frame " + std::to_string(frame) + " " + StateHash::text(StateHash::of(engine)));
}

}  // namespace mechshift::app
