/*
 * Ties the pop-up and the banner to the time this component is enabled: enabling asks for both,
 * disabling takes both down, and an absent singleton is skipped.
 */
#include "game/ads/ShowNativeBanner.h"

#include "game/ads/AdsSequence.h"
#include "game/ads/Promo_Image.h"

namespace mechshift {

void ShowNativeBanner::onEnable() {
  if (Promo_Image* popUp = Promo_Image::ins.get()) popUp->showPopUp();
  if (AdsSequence* sequence = AdsSequence::instance.get()) sequence->ShowBannerAds(BanerArgue);
}

void ShowNativeBanner::onDisable() {
  if (Promo_Image* popUp = Promo_Image::ins.get()) popUp->destroyPopUp();
  if (AdsSequence* sequence = AdsSequence::instance.get()) sequence->DestroyBannerAds();
}

}  // namespace mechshift
