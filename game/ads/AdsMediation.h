#pragma once

#include <cstdint>
#include <string_view>

namespace mechshift {

// Network codes as the placement orders hold them. The names are the texts the ad configuration
// document uses; the values are not in declared order.
enum class MyInterstitialAdsMediation : std::int32_t {
  EMPTY = -1,
  ADMOBINTERSTITIAL = 2,
  CHARTBOOST = 4,
  UNITYADS = 1,
  APPLOVININTERSTITIAL = 3,
  FACEBOOKINTERSTITIAL = 0,
  VUNGLEINTERSTITIAL = 5,
};

enum class MyRewardedVideoAdsMediation : std::int32_t {
  EMPTY = -1,
  ADMOBREWARDEDVIDEO = 1,
  UNITYADSREWARDEDVIDEO = 0,
  FACEBOOKREWARDED = 2,
  VUNGLEREWARDED = 3,
};

enum class MyNativeAdsMediation : std::int32_t { EMPTY = -1, FacebookNative = 0, AdmobNative = 1 };

// Declared for the placement records; banners always come from AdMob.
enum class MyBannerAdsMediation : std::int32_t { EMPTY = -1, AdmobBanner = 0, FacebookBanner = 1, ApplovinBanner = 2 };

enum class AdsPlacement : std::int32_t {
  None = -1,
  MainMenu = 0,
  SelectionScene = 1,
  FinalScene = 2,
  OnSuccess = 3,
  OnFailure = 4,
  Gameplay = 5,
  LoadingScene1 = 6,
  onReward = 7,
};

// The code whose name is exactly `name`; a name that matches none gives code 0, the value a fresh
// order entry holds.
MyInterstitialAdsMediation interstitialFromName(std::string_view name);
MyRewardedVideoAdsMediation rewardedFromName(std::string_view name);
MyNativeAdsMediation nativeFromName(std::string_view name);

}  // namespace mechshift
