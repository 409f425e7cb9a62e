/*
 * Passes a click on this object's button to the ad sequencer with the slot in argu, listening just
 * while the component is enabled.
 */
#include "game/ads/Rewarded_ad.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "game/ads/AdsSequence.h"

namespace mechshift {

void Rewarded_ad::onEnable() {
  click_.listen(object().getComponent<engine::Button>(), [this] { OnButtonClick(); });
}

void Rewarded_ad::onDisable() { click_.stop(); }

void Rewarded_ad::OnButtonClick() {
  if (AdsSequence* sequence = AdsSequence::instance.get()) sequence->ShowRewardedAds(argu);
}

}  // namespace mechshift
