/*
 * Runs advertising from one object: it fills the network order of each slot and the identifier
 * list, starts adapters from those identifiers, and on request walks an order until a network
 * shows something. awake() comes first because it clears the orders, then start() builds the
 * adapters; show calls before that return without effect. Orders and identifiers come from the
 * caller's lists or, without a network, from built-in orders and cached identifiers. A rewarded
 * video watched to the end comes back from its adapter through a static call and leaves as an
 * event.
 */
#include "game/ads/AdsSequence.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Random.h"
#include "engine/platform/Prefs.h"
#include "game/ads/AdmobAdapters.h"
#include "game/ads/AudienceAdapters.h"
#include "game/ads/OtherAdapters.h"
#include "game/ads/Promo_Image.h"
#include "game/ads/adAvailable.h"

namespace mechshift {

bool AdsSequence::Internet_Available = false;

namespace {

const engine::ProcessState::Registration kReset{[] {
  AdsSequence::Internet_Available = false;
  AdsSequence::instance = {};
}};

using Interstitial = MyInterstitialAdsMediation;
using Rewarded = MyRewardedVideoAdsMediation;

// Where each identifier slot goes; slots 9, 10 and 17 to 19 are cached only.
std::string* fieldOfSlot(AdNetworkIDs& ids, int slot) {
  switch (slot) {
    case 0: return &ids.AdmobInterstitialAdUnitID;
    case 1: return &ids.AdmobRewardedVideoAdUnitID;
    case 2: return &ids.AdmobBannerAdUnitID;
    case 3: return &ids.AdmobNativeAdUnitID;
    case 4: return &ids.ApplovinID;
    case 5: return &ids.UnityadsAppID;
    case 6: return &ids.StartappApplicationId;
    case 7: return &ids.FacebookInterstitialUnitId;
    case 8: return &ids.FacebookRewardedUnitId;
    case 11: return &ids.ChartboostAppID;
    case 12: return &ids.ChartboostAppSignature;
    case 13: return &ids.VungleID;
    case 14: return &ids.VunglePlacementId;
    case 15: return &ids.AdmobAppID;
    case 16: return &ids.VungleRewardedId;
    // Null means the slot has no field in AdNetworkIDs, so callers test the pointer before writing
    // through it.
    default: return nullptr;
  }
}

// Placement slots run from 0 to 4. AdsPlacement goes on to 7, so Gameplay (5) and the values after
// it are refused by every method that checks here.
bool validSlot(int slot) { return slot >= 0 && slot < AdsSequence::kSlots; }

}  // namespace

// The constructors and the destructor are defined here because the unique_ptr members need
// complete adapter types, which the header only forward-declares.
AdsSequence::AdsSequence() = default;
// Copies settings only. The adapters cannot be shared between two owners, so a copy has none until
// its own start() builds them.
AdsSequence::AdsSequence(const AdsSequence& other)
    : Component(other), Test_Ads(other.Test_Ads), scenesArray(other.scenesArray), AdIdList(other.AdIdList) {}
AdsSequence::~AdsSequence() = default;

std::string AdsSequence::idKey(int slot) { return "ID_" + std::to_string(slot); }

// With no running sequencer this is false, so the adapters use the units they were given.
bool AdsSequence::testAdsRequested() { return instance && instance->Test_Ads; }

// Lets an adapter report a finished video without holding a pointer to the sequencer. If none is
// running, the report is dropped.
void AdsSequence::announceRewardWatched() {
  if (instance) instance->onRewardedVideoAdCompleted();
}

void AdsSequence::awake() {
  if (!instance) {
    instance = this;
    engine::Object::dontDestroyOnLoad(object());
  } else if (instance.get() != this) {
    // Destroys the whole object that carries the second copy, not just this component.
    engine::Object::destroy(&object());
  }
  // Orders filled in before awake() are lost here, so the Inspector calls must come after it.
  scenesArray = {};
  sceneNumb = {};
  Sub_scene = {};
}

void AdsSequence::start() {
  admobBanner = std::make_unique<AdmobBanner>();
  admob = std::make_unique<AdmobInit>();
  unity = std::make_unique<UnityInit>();
  applovin = std::make_unique<ApplovinInit>();
  fb = std::make_unique<FacebookInit>();
  fbRewarded = std::make_unique<FacebookReward>();
  admobrewarded = std::make_unique<AdmobrewardedInit>();
  CBinit = std::make_unique<ChartboostInit>();
  vungle_init = std::make_unique<Vungle_Ads>();
  vungle_reward = std::make_unique<VungleRewarded_Ads>();
  // -1 marks a slot that has not been asked for yet. The zeros left by awake() would not do:
  // sceneNumb[0] == 0 would make slot 0 look as if it had already been requested, and its first
  // request would skip the first network.
  sceneNumb.fill(-1);
  Sub_scene.fill(-1);
  engine::Log::debug("Start");
}

void AdsSequence::onDestroy() {
  // A second copy that is being destroyed must not clear the handle to the one that stays.
  if (instance.get() == this) instance = {};
}

// Replaces the slot's order with the given names, in the same sequence; an index outside the slots
// changes nothing. The rewarded and native versions below work the same way on their own lists.
void AdsSequence::InspectorInterstitialAdsInit(const std::vector<std::string>& adsName, int index) {
  if (!validSlot(index)) return;
  auto& order = scenesArray[index].interstialScene.interstitialAndVideoDetails;
  order.clear();
  for (const auto& name : adsName) order.push_back(interstitialFromName(name));
}

void AdsSequence::InspectorRewardAdsInit(const std::vector<std::string>& adsName, int index) {
  if (!validSlot(index)) return;
  auto& order = scenesArray[index].rewardedScene.RewardedVideoDetails;
  order.clear();
  for (const auto& name : adsName) order.push_back(rewardedFromName(name));
}

void AdsSequence::InspectorNativeAdsInit(const std::vector<std::string>& adsName, int index) {
  if (!validSlot(index)) return;
  auto& order = scenesArray[index].nativeAdScene.NativeDetails;
  order.clear();
  for (const auto& name : adsName) order.push_back(nativeFromName(name));
}

// Gives each slot its own four draws. Draws of 2, 2, 0 and 4, for example, make the order AdMob,
// AdMob, Facebook, Chartboost, and tryInterstitial() answers false for the last.
void AdsSequence::InspectorInterstitialAdsInit_Withoutnet() {
  for (auto& slot : scenesArray) {
    auto& order = slot.interstialScene.interstitialAndVideoDetails;
    order.clear();
    // Codes 0 to 4: every interstitial network but Vungle, repeats allowed.
    for (int n = 0; n < 4; ++n) {
      int code = engine::Random::range(0, 5);
      engine::Log::debug(std::to_string(code));
      order.push_back(static_cast<Interstitial>(code));
    }
  }
}

void AdsSequence::InspectorRewardAdsInit_Withoutnet() {
  // Only slot 3 gets a built-in order, the same slot LoadRewarded() reads. The other slots keep
  // what they held.
  scenesArray[3].rewardedScene.RewardedVideoDetails = {Rewarded::UNITYADSREWARDEDVIDEO, Rewarded::ADMOBREWARDEDVIDEO,
                                                       Rewarded::FACEBOOKREWARDED, Rewarded::VUNGLEREWARDED};
}

void AdsSequence::InspectorNativeAdsInit_Withoutnet() {
  scenesArray[3].nativeAdScene.NativeDetails = {MyNativeAdsMediation::FacebookNative, MyNativeAdsMediation::AdmobNative};
}

// Takes identifiers by position, stores them in the fields and in the cache, then starts the
// adapters. It must follow start(), since startAdapters() does nothing while the adapters are
// missing.
void AdsSequence::AdsIdsInit(const std::vector<std::string>& id) {
  // A short list counts as empty slots rather than reading past its end.
  auto slot = [&](int n) -> const std::string& {
    // Static, so the reference returned for a missing position stays valid after the lambda ends.
    static const std::string empty;
    return n < static_cast<int>(id.size()) ? id[static_cast<std::size_t>(n)] : empty;
  };
  for (int n = 0; n < kIdSlots; ++n)
    if (std::string* field = fieldOfSlot(AdIdList, n)) *field = slot(n);
  // Writes all 20 keys, empty ones too. A list of three sets ID_0 to ID_2 and blanks ID_3 to
  // ID_19, so no identifier from an earlier, longer list remains for a later start without a
  // network.
  for (int n = 0; n < kIdSlots; ++n) engine::Prefs::setString(idKey(n), slot(n));
  startAdapters(true);
}

// Restores the identifiers that the last AdsIdsInit() cached. A key without a value gives an empty
// field, and startAdapters() then leaves that network alone.
void AdsSequence::AdsIdsInit_withoutNet() {
  for (int n = 0; n < kIdSlots; ++n) {
    if (n == 9 || n == 10 || n > 16) continue;
    if (std::string* field = fieldOfSlot(AdIdList, n)) *field = engine::Prefs::getString(idKey(n), "");
  }
  startAdapters(false);
}

void AdsSequence::startAdapters(bool fromDocument) {
  if (!admob) return;  // Not started yet: the adapters do not exist.
  const auto& ids = AdIdList;
  if (!ids.AdmobInterstitialAdUnitID.empty()) admob->RequestInterstitial(ids.AdmobInterstitialAdUnitID);
  if (!ids.AdmobRewardedVideoAdUnitID.empty()) admobrewarded->initialize(ids.AdmobRewardedVideoAdUnitID);
  if (!ids.UnityadsAppID.empty()) unity->initialize(ids.UnityadsAppID);
  if (!ids.ApplovinID.empty()) applovin->initialize(ids.ApplovinID);
  // Both branches start the same four adapters under the same conditions. They differ in the
  // order, Vungle first or Facebook first, and in the logged placement.
  if (fromDocument) {
    if (!ids.VungleID.empty()) {
      engine::Log::debug(ids.VunglePlacementId);
      vungle_init->init(ids.VungleID, ids.VunglePlacementId);
    }
    if (!ids.VungleRewardedId.empty()) vungle_reward->init(ids.VungleID, ids.VungleRewardedId);
    if (!ids.FacebookInterstitialUnitId.empty()) fb->Init_Fb(ids.FacebookInterstitialUnitId);
    if (!ids.FacebookRewardedUnitId.empty()) fbRewarded->initialize(ids.FacebookRewardedUnitId);
  } else {
    if (!ids.FacebookInterstitialUnitId.empty()) fb->Init_Fb(ids.FacebookInterstitialUnitId);
    if (!ids.FacebookRewardedUnitId.empty()) fbRewarded->initialize(ids.FacebookRewardedUnitId);
    if (!ids.VungleID.empty()) vungle_init->init(ids.VungleID, ids.VunglePlacementId);
    if (!ids.VungleRewardedId.empty()) vungle_reward->init(ids.VungleID, ids.VungleRewardedId);
  }
}

// True means the network put an advert on screen; false sends ShowInterstitialAds() on to the next
// entry.
bool AdsSequence::tryInterstitial(Interstitial code) {
  switch (code) {
    case Interstitial::FACEBOOKINTERSTITIAL: return fb->ShowInterstitial();
    case Interstitial::UNITYADS: return unity->Show();
    case Interstitial::ADMOBINTERSTITIAL: engine::Log::debug("3"); return admob->ShowAdmob();
    case Interstitial::APPLOVININTERSTITIAL: return applovin->ShowInterstitial();
    case Interstitial::CHARTBOOST: return false;
    case Interstitial::VUNGLEINTERSTITIAL: engine::Log::debug("5"); return vungle_init->ShowVungle_intrst();
    // EMPTY and any code without a case fall back to AdMob.
    default: return admob->ShowAdmob();
  }
}

// Rotates through the slot's order across requests. With the order A, B, C, the first request
// tries A, then B, then C. If it stopped at B, the next request begins at C and ends there if C
// fails; the one after that wraps to A. An empty order gives false and leaves the position alone.
bool AdsSequence::ShowInterstitialAds(int S_no) {
  if (!validSlot(S_no) || !admob) return false;
  const auto& order = scenesArray[S_no].interstialScene.interstitialAndVideoDetails;
  const int length = static_cast<int>(order.size());
  SneAssign = true;
  for (int p = 0; p < length; ++p) {
    if (SneAssign && sceneNumb[S_no] == S_no) {
      // Asked before: go on one past where the last request stopped, wrapping once.
      if (++Sub_scene[S_no] >= length) Sub_scene[S_no] = 0;
      p = Sub_scene[S_no];
      // Allows one jump per request. If it stayed true, every pass would advance and wrap again,
      // and the loop would never end while all networks fail.
      SneAssign = false;
      engine::Log::debug("False");
    }
    sceneNumb[S_no] = S_no;
    // Stored before the attempt, so a network that throws still counts as the last one tried and
    // the next request starts after it.
    Sub_scene[S_no] = p;
    try {
      if (tryInterstitial(order[static_cast<std::size_t>(p)])) return true;
    } catch (const std::exception& e) {
      // An exception ends the request; the remaining networks are not tried.
      engine::Log::debug(e.what());
      return false;
    }
  }
  return false;
}

bool AdsSequence::tryRewarded(Rewarded code) {
  switch (code) {
    case Rewarded::UNITYADSREWARDEDVIDEO: return unity->ShowRewardedAd(UnityInit::kRewardedPlacement);
    case Rewarded::ADMOBREWARDEDVIDEO: return admobrewarded->ShowAdmob();
    case Rewarded::FACEBOOKREWARDED: return fbRewarded->ShowReward();
    case Rewarded::VUNGLEREWARDED: return vungle_reward->ShowVungle_Reward();
    default: return false;
  }
}

// Starts from the first entry at every request, unlike the interstitials, and stops at the first
// network that shows. The caller gets no result: the outcome arrives through
// onRewardedVideoAdCompletedEvent.
void AdsSequence::ShowRewardedAds(int i) {
  if (!validSlot(i) || !admob) return;
  for (auto code : scenesArray[i].rewardedScene.RewardedVideoDetails)
    if (tryRewarded(code)) return;
}

void AdsSequence::ShowBannerAds(int i) {
  if (!admobBanner || (i != 0 && i != 1)) return;
  // Read at every request: the cache is the one place a banner unit is kept.
  std::string unit = engine::Prefs::getString(idKey(2), "");
  if (i == 1) {
    admobBanner->RequestBannerLoding(unit);
  } else {
    engine::Log::debug(unit);
    admobBanner->RequestBanner(unit);
  }
}

void AdsSequence::DestroyBannerAds() {
  if (admobBanner) admobBanner->DestroyBanner();
}

// Closes the pop-up if there is one, then the banner of the registered instance, which need not be
// this object.
void AdsSequence::NativeDestroy() {
  if (Promo_Image* popUp = Promo_Image::ins.get()) popUp->destroyPopUp();
  if (instance && instance->admobBanner) instance->admobBanner->DestroyBanner();
}

// Asks again only for networks in slot 3's order whose published state is exactly "Failed". Any
// other text, such as "called" or "Loaded", leaves the network alone, so a pending request is not
// repeated at every timer tick.
void AdsSequence::LoadRewarded() {
  if (!admob) return;
  for (auto code : scenesArray[3].rewardedScene.RewardedVideoDetails) {
    switch (code) {
      case Rewarded::UNITYADSREWARDEDVIDEO:
        if (adAvailable::UnityRewardLoaded == "Failed") unity->Loadreward();
        break;
      case Rewarded::ADMOBREWARDEDVIDEO:
        if (adAvailable::AdmobRewardLoaded == "Failed") admobrewarded->Loadreward();
        break;
      case Rewarded::FACEBOOKREWARDED:
        if (adAvailable::FbRewardLoaded == "Failed") fbRewarded->Loadreward();
        break;
      case Rewarded::VUNGLEREWARDED:
        if (adAvailable::VungleRewardLoaded == "Failed") vungle_reward->loadVungle_Reward();
        break;
      default: break;
    }
  }
}

void AdsSequence::onRewardedVideoAdCompleted() {
  if (onRewardedVideoAdCompletedEvent.listenerCount() > 0) onRewardedVideoAdCompletedEvent.raise();
}

}  // namespace mechshift
