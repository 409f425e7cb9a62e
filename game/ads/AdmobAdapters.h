#pragma once

#include <memory>
#include <string>

#include "game/sdk/SimulatedAd.h"

namespace mechshift {

// AdMob interstitials: reloaded after each close and whenever a show finds none.
class AdmobInit {
 public:
  void initialize(const std::string& id) { RequestInterstitial(id); }
  void RequestInterstitial(const std::string& adUnitId);
  bool ShowAdmob();

  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const std::string& message);
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();

  std::unique_ptr<sdk::SimulatedAd> interstitial;

 private:
  std::string unit_;
};

// AdMob rewarded videos; publishes AdmobRewardLoaded.
class AdmobrewardedInit {
 public:
  void initialize(const std::string& id);
  void Requestrewarded(const std::string& adUnitId);
  void Loadreward();
  bool ShowAdmob();

  void HandlerewardedLoaded();
  void HandlerewardedFailedToLoad(const std::string& message);
  void HandlerewardedOpened();
  void HandlerewardedClosed();
  void HandleRewardBasedVideoRewarded();

  std::unique_ptr<sdk::SimulatedAd> rewarded;
  std::string adID;
};

// AdMob banners: kind 0 at a fixed place, kind 1 across the top.
class AdmobBanner {
 public:
  void RequestBanner(const std::string& adUnitId);
  void RequestBannerLoding(const std::string& adUnitId);
  void DestroyBanner();

  std::unique_ptr<sdk::SimulatedAd> bannerView;
  std::unique_ptr<sdk::SimulatedAd> bannerViewloading;
};

}  // namespace mechshift
