#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Handle.h"
#include "game/ads/AdNetworkIDs.h"
#include "game/ads/AdScene.h"

namespace mechshift {

class AdmobInit;
class AdmobrewardedInit;
class AdmobBanner;
class UnityInit;
class ApplovinInit;
class FacebookInit;
class FacebookReward;
class ChartboostInit;
class Vungle_Ads;
class VungleRewarded_Ads;

// The single entry point of advertising: per placement slot the order in which networks are tried,
// the network adapters, and the announcement of a rewarded video watched to the end. Survives scene
// loads; a later copy removes itself.
class AdsSequence : public engine::Component {
 public:
  static constexpr int kSlots = 5;
  static constexpr int kIdSlots = 20;

  AdsSequence();
  AdsSequence(const AdsSequence& other);
  ~AdsSequence() override;

  bool Test_Ads = false;
  std::array<AdScene, kSlots> scenesArray;
  AdNetworkIDs AdIdList;
  static inline engine::StaticEvent onRewardedVideoAdCompletedEvent;
  // Live for the whole process; defined beside its reset in the source file.
  static bool Internet_Available;
  std::array<int, 10> sceneNumb{};
  std::array<int, 10> Sub_scene{};

  std::unique_ptr<AdmobInit> admob;
  std::unique_ptr<AdmobrewardedInit> admobrewarded;
  std::unique_ptr<UnityInit> unity;
  std::unique_ptr<ApplovinInit> applovin;
  std::unique_ptr<FacebookInit> fb;
  std::unique_ptr<AdmobBanner> admobBanner;
  std::unique_ptr<ChartboostInit> CBinit;
  std::unique_ptr<Vungle_Ads> vungle_init;
  std::unique_ptr<VungleRewarded_Ads> vungle_reward;
  std::unique_ptr<FacebookReward> fbRewarded;

  static inline engine::Handle<AdsSequence> instance;
  bool SneAssign = false;

  void awake() override;
  void start() override;
  void onDestroy() override;

  void InspectorInterstitialAdsInit(const std::vector<std::string>& adsName, int index);
  void InspectorRewardAdsInit(const std::vector<std::string>& adsName, int index);
  void InspectorNativeAdsInit(const std::vector<std::string>& adsName, int index);
  void InspectorInterstitialAdsInit_Withoutnet();
  void InspectorRewardAdsInit_Withoutnet();
  void InspectorNativeAdsInit_Withoutnet();
  void AdsIdsInit(const std::vector<std::string>& id);
  void AdsIdsInit_withoutNet();

  // True when an interstitial went on screen.
  bool ShowInterstitialAds(int S_no);
  void ShowRewardedAds(int i);
  void ShowBannerAds(int i);
  void DestroyBannerAds();
  void NativeDestroy();
  void LoadRewarded();
  void onRewardedVideoAdCompleted();

  // The identifier cache key of a slot: "ID_" and the slot number.
  static std::string idKey(int slot);
  // What the network adapters ask of the running sequencer, if there is one: whether to use the
  // networks' test units, and where a rewarded video watched to the end is announced.
  static bool testAdsRequested();
  static void announceRewardWatched();

 private:
  bool tryInterstitial(MyInterstitialAdsMediation code);
  bool tryRewarded(MyRewardedVideoAdsMediation code);
  void startAdapters(bool logVunglePlacement);
};

}  // namespace mechshift
