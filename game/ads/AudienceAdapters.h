#pragma once

#include <memory>
#include <string>

#include "game/sdk/SimulatedAd.h"

namespace mechshift {

// Audience Network interstitials: a fresh advert object starts loading as soon as one is on screen.
class FacebookInit {
 public:
  void Init_Fb(const std::string& id);
  bool ShowInterstitial();

  void HandleInterstitialAdDidLoad();
  void HandleInterstitialAdDidFailWithError(const std::string& error);
  void HandleInterstitialAdWillLogImpression();

  std::unique_ptr<sdk::SimulatedAd> interstitialAd;
  bool isLoaded = false;
  std::string Unit_id;

 private:
  // The advert on screen while its successor loads.
  std::unique_ptr<sdk::SimulatedAd> onScreen_;
};

// Audience Network rewarded videos; publishes FbRewardLoaded.
class FacebookReward {
 public:
  void initialize(const std::string& id);
  void Loadreward();
  bool ShowReward();

  void HandleRewardedVideoAdDidLoad();
  void HandleRewardedVideoAdWillLogImpression();
  void HandlerewardedVideoAdComplete();

  std::unique_ptr<sdk::SimulatedAd> rewardedVideoAd;
  bool isLoaded = false;
  std::string Unit_id;

 private:
  std::unique_ptr<sdk::SimulatedAd> onScreen_;
};

}  // namespace mechshift
