#pragma once

#include <vector>

#include "game/ads/AdsMediation.h"

namespace mechshift {

// The order in which networks are tried, one holder per kind of advert; empty until configured.
struct InterstitialAds {
  std::vector<MyInterstitialAdsMediation> interstitialAndVideoDetails;
};
struct RewardedAds {
  std::vector<MyRewardedVideoAdsMediation> RewardedVideoDetails;
};
struct NativeAds {
  std::vector<MyNativeAdsMediation> NativeDetails;
};
struct BannerAds {
  std::vector<MyBannerAdsMediation> bannerDetail;
};

// One placement slot of the ad sequencer.
struct AdScene {
  AdsPlacement placeholderName = AdsPlacement::None;
  InterstitialAds interstialScene;
  RewardedAds rewardedScene;
  BannerAds bannerScene;
  NativeAds nativeAdScene;
};

}  // namespace mechshift
