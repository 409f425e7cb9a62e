/*
 * Registers three named operations and sends each through request(), which keeps the time gap and
 * asks the sequencer for the advert. All three slots share that gap.
 */
#include "game/ads/InterstitialPlacement.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/ads/AdsSequence.h"

namespace mechshift {

void InterstitialPlacement::awake() {
  registerOperation("InterstitialOnSuccess", [this] { request(kSuccessSlot); });
  registerOperation("InterstitialOnFailure", [this] { request(kFailureSlot); });
  registerOperation("InterstitialOnLeave", [this] { request(kMainMenuSlot); });
}

bool InterstitialPlacement::request(int slot) {
  AdsSequence* ads = AdsSequence::instance.get();
  if (!ads) return false;
  const double now = engine::Time::unscaledTime();
  if (lastShownAt_ && now - *lastShownAt_ < kMinimumGapSeconds) {
    engine::Log::debug("Interstitial for slot " + std::to_string(slot) + " held back: one was shown " +
                       std::to_string(static_cast<int>(now - *lastShownAt_)) + " s ago");
    return false;
  }
  if (!ads->ShowInterstitialAds(slot)) return false;
  // Set only once an advert is on screen, so a failed request does not start the gap. After one at
  // 100 s, a request at 159 s is held back and one at 160 s goes through.
  lastShownAt_ = now;
  return true;
}

}  // namespace mechshift
