/*
 * Loads and shows one interstitial and one rewarded video, each in a class with the same cycle.
 * Initialising sets the old advert aside, builds a new object, attaches callbacks and loads it;
 * the loaded callback sets isLoaded, which showing requires. When an advert opens, the cycle
 * starts again with the same unit, so the successor loads while the first is still on screen.
 */
#include "game/ads/AudienceAdapters.h"

#include "engine/core/Log.h"
#include "game/ads/AdTestUnits.h"
#include "game/ads/AdsSequence.h"
#include "game/ads/adAvailable.h"

namespace mechshift {
namespace {

constexpr const char* kNetwork = "audience";

// The object being replaced keeps playing if it is on screen; otherwise it goes.
void retire(std::unique_ptr<sdk::SimulatedAd>& current, std::unique_ptr<sdk::SimulatedAd>& onScreen) {
  // Initialising also runs from the opened callback of the very advert being replaced, so one on
  // screen is parked instead of destroyed. Parking frees the advert parked before it.
  if (current && current->isShowing()) onScreen = std::move(current);
  current.reset();
}

}  // namespace

void FacebookInit::Init_Fb(const std::string& id) {
  retire(interstitialAd, onScreen_);
  isLoaded = false;
  Unit_id = AdsSequence::testAdsRequested() ? testunits::kAudienceInterstitial : id;
  // An empty unit leaves no advert object and isLoaded false, so showing keeps answering false.
  if (Unit_id.empty()) return;
  interstitialAd = std::make_unique<sdk::SimulatedAd>(kNetwork, sdk::AdFormat::Interstitial);
  // Attached before load(), so that its result cannot be missed.
  interstitialAd->addListener({
      .loaded = [this] { HandleInterstitialAdDidLoad(); },
      .failedToLoad = [this](const std::string& e) { HandleInterstitialAdDidFailWithError(e); },
      .opened = [this] { HandleInterstitialAdWillLogImpression(); },
  });
  interstitialAd->load(Unit_id);
}

bool FacebookInit::ShowInterstitial() {
  if (!isLoaded || !interstitialAd) {
    // Starts a new load for a later request; the false result lets the sequencer try its next
    // network now.
    Init_Fb(Unit_id);
    return false;
  }
  engine::Log::debug("2");
  return interstitialAd->show();
}

void FacebookInit::HandleInterstitialAdDidLoad() { isLoaded = true; }
void FacebookInit::HandleInterstitialAdDidFailWithError(const std::string& error) { engine::Log::debug(error); }
void FacebookInit::HandleInterstitialAdWillLogImpression() {
  Init_Fb(Unit_id);
  engine::Log::debug("show");
}

void FacebookReward::initialize(const std::string& id) {
  retire(rewardedVideoAd, onScreen_);
  isLoaded = false;
  Unit_id = AdsSequence::testAdsRequested() ? testunits::kAudienceRewarded : id;
  if (Unit_id.empty()) return;
  rewardedVideoAd = std::make_unique<sdk::SimulatedAd>(kNetwork, sdk::AdFormat::Rewarded);
  rewardedVideoAd->addListener({
      .loaded = [this] { HandleRewardedVideoAdDidLoad(); },
      .opened = [this] { HandleRewardedVideoAdWillLogImpression(); },
      .rewarded = [this] { HandlerewardedVideoAdComplete(); },
  });
  rewardedVideoAd->load(Unit_id);
}

void FacebookReward::Loadreward() {
  if (!isLoaded) initialize(Unit_id);
  // "called" makes AdsSequence::LoadRewarded() pass this network over, as it acts only on
  // "Failed".
  adAvailable::FbRewardLoaded = "called";
}

bool FacebookReward::ShowReward() {
  if (!isLoaded || !rewardedVideoAd) {
    initialize(Unit_id);
    return false;
  }
  engine::Log::debug("2");
  return rewardedVideoAd->show();
}

void FacebookReward::HandleRewardedVideoAdDidLoad() {
  isLoaded = true;
  adAvailable::FbRewardLoaded = "Loaded";
}
void FacebookReward::HandleRewardedVideoAdWillLogImpression() { initialize(Unit_id); }
// The callbacks capture the adapter, not the advert, so the end of a parked video still arrives
// here after rewardedVideoAd has moved on to its successor.
void FacebookReward::HandlerewardedVideoAdComplete() {
  AdsSequence::announceRewardWatched();
}

}  // namespace mechshift
