/*
 * Gathers the ad networks' account strings in one plain value, each empty until it is set.
 */
#pragma once

#include <string>

namespace mechshift {

// The identifiers of every network's account, as the ad sequencer uses them.
struct AdNetworkIDs {
  // All fields are strings, so positional initialisation depends on this order: a field inserted
  // in the middle would shift the later values without a compile error.
  std::string ChartboostAppID;
  std::string ChartboostAppSignature;
  std::string AdmobAppID;
  std::string AdmobBannerAdUnitID;
  std::string AdmobInterstitialAdUnitID;
  std::string AdmobRewardedVideoAdUnitID;
  std::string AdmobNativeAdUnitID;
  std::string UnityadsAppID;
  std::string ApplovinID;
  std::string FacebookBannerId;
  std::string FacebookInterstitialUnitId;
  std::string FacebookRewardedUnitId;
  std::string FacebookNativeId;
  std::string StartappApplicationId;
  std::string KidozPubId;
  std::string KidozSecToken;
  std::string VungleID;
  std::string VunglePlacementId;
  std::string VungleRewardedId;
};

}  // namespace mechshift
