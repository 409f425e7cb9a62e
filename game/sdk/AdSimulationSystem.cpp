/*
 * Keeps weak references to adverts that have asked for a load and ticks the live ones against one
 * shared clock reading.
 */
#include "game/sdk/AdSimulationSystem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "game/sdk/SimulatedAdState.h"

namespace mechshift::sdk {

void AdSimulationSystem::track(const std::shared_ptr<SimulatedAdState>& state) {
  for (auto& known : adverts_)
    if (known.lock() == state) return;
  adverts_.push_back(state);
}

void AdSimulationSystem::afterUpdate() {
  std::erase_if(adverts_, [](const auto& advert) { return advert.expired(); });
  double now = engine::Time::unscaledTime();
  // A callback may create adverts; walk a copy.
  auto adverts = adverts_;
  // The lock keeps a state alive through its tick even if a callback destroys its advert.
  for (auto& weak : adverts)
    if (auto state = weak.lock()) state->tick(now);
}

}  // namespace mechshift::sdk
