/*
 * Counts interval down by frame time; on the first update that finds it at zero or below, it
 * restores interval from temp and, if Internet_Available is set, asks for the reload.
 */
#include "game/ads/LoadRewarded.h"

#include "engine/core/Time.h"
#include "game/ads/AdsSequence.h"

namespace mechshift {

void LoadRewarded::start() { temp = interval; }

void LoadRewarded::update() {
  if (interval > 0.0f) {
    ConvertTimer();
    return;
  }
  interval = temp;
  if (!AdsSequence::Internet_Available) return;
  if (AdsSequence* sequence = AdsSequence::instance.get()) sequence->LoadRewarded();
}

void LoadRewarded::ConvertTimer() { interval -= engine::Time::deltaTime(); }

}  // namespace mechshift
