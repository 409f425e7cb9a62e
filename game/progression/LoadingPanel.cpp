/*
 * Resets the time scale and schedules its own object's removal, both at start.
 */
#include "game/progression/LoadingPanel.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace mechshift {

void loadingPanel::start() {
  engine::Time::setTimeScale(1.0f);
  engine::Object::destroy(&object(), kLifetimeSeconds);
}

}  // namespace mechshift
