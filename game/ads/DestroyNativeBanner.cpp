/*
 * While enabled, turns clicks on its own object's button into two closing calls on the running
 * sequencer; without a sequencer a click does nothing.
 */
#include "game/ads/DestroyNativeBanner.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "game/ads/AdsSequence.h"

namespace mechshift {

void DestroyNativeBanner::onEnable() {
  click_.listen(object().getComponent<engine::Button>(), [this] { OnButtonClick(); });
}

void DestroyNativeBanner::onDisable() { click_.stop(); }

void DestroyNativeBanner::OnButtonClick() {
  AdsSequence* sequence = AdsSequence::instance.get();
  if (!sequence) return;
  sequence->DestroyBannerAds();
  sequence->NativeDestroy();
}

}  // namespace mechshift
