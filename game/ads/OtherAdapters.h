#pragma once

#include <map>
#include <memory>
#include <string>

#include "game/sdk/SimulatedAd.h"

namespace mechshift {

// Unity Ads: interstitials on the default placement, rewarded videos on a named one.
class UnityInit {
 public:
  enum class ShowResult { Failed, Skipped, Finished };
  // The rewarded placement the game uses.
  static constexpr const char* kRewardedPlacement = "rewardedVideo";

  void initialize(const std::string& id);
  bool Show();
  bool ShowRewardedAd(const std::string& zone);
  void Loadreward();
  void HandleShowResult(ShowResult result);

  std::string Zone;

 private:
  bool ready(const std::string& zone) const;

  std::string gameId_;
  std::unique_ptr<sdk::SimulatedAd> interstitial_;
  std::unique_ptr<sdk::SimulatedAd> rewarded_;
};

// AppLovin interstitials: one preload per start.
class ApplovinInit {
 public:
  void initialize(const std::string& id);
  bool ShowInterstitial();

 private:
  std::unique_ptr<sdk::SimulatedAd> interstitial_;
};

// Stands for Chartboost, which the game never shows.
class ChartboostInit {};

// Vungle placements by name; a placement reloads when its advert finishes.
class VunglePlacements {
 public:
  explicit VunglePlacements(sdk::AdFormat format) : format_(format) {}
  bool available(const std::string& placement) const;
  void load(const std::string& placement);
  bool play(const std::string& placement);
  // Called with the placement whose advert finished (and, for rewarded videos, whether it was watched).
  std::function<void(const std::string& placement, bool watched)> finished;

 private:
  sdk::AdFormat format_;
  std::map<std::string, std::unique_ptr<sdk::SimulatedAd>> adverts_;
};

class Vungle_Ads {
 public:
  Vungle_Ads();
  void init(const std::string& id, const std::string& placementId);
  bool ShowVungle_intrst();
  void loadVungle(const std::string& P, const std::string& P1 = {}, const std::string& P2 = {});

  std::string appID;
  std::string placementID;
  std::string placementID1;
  std::string placementID2;
  bool adInited = false;

 private:
  VunglePlacements placements_{sdk::AdFormat::Interstitial};
};

class VungleRewarded_Ads {
 public:
  VungleRewarded_Ads();
  void init(const std::string& id, const std::string& placementId);
  bool ShowVungle_Reward();
  void loadVungle_Reward();

  std::string appID;
  std::string placementID;
  std::string placementID1;
  std::string placementID2;
  bool adInited = false;

 private:
  VunglePlacements placements_{sdk::AdFormat::Rewarded};
};

}  // namespace mechshift
