/*
 * Adapts Unity, AppLovin and Vungle to the show and load calls of the sequencer. A rewarded video
 * is settled when it closes: a shared flag records whether the reward callback came, and only then
 * is the reward announced, so a skipped video pays nothing. Both Vungle adapters build on
 * VunglePlacements, which keeps one advert object per placement and reports each close through
 * `finished`; the adapters use that report to load the placement again.
 */
#include "game/ads/OtherAdapters.h"

#include "engine/core/Log.h"
#include "game/ads/AdTestUnits.h"
#include "game/ads/AdsSequence.h"
#include "game/ads/adAvailable.h"

namespace mechshift {

void UnityInit::initialize(const std::string& id) {
  if (AdsSequence::testAdsRequested()) engine::Log::debug("Unity Test_Ads");
  gameId_ = id;
  // The network keeps both placements filled by itself, reloading after every show.
  interstitial_ = std::make_unique<sdk::SimulatedAd>("unityads", sdk::AdFormat::Interstitial);
  interstitial_->addListener({.closed = [this] { interstitial_->load(gameId_); }});
  interstitial_->load(gameId_);
  rewarded_ = std::make_unique<sdk::SimulatedAd>("unityads", sdk::AdFormat::Rewarded);
  // The three callbacks each hold a copy of this pointer and so share one flag. Opening clears it,
  // which keeps the reward of one showing from counting for the next.
  auto watched = std::make_shared<bool>(false);
  rewarded_->addListener({
      .opened = [watched] { *watched = false; },
      .closed =
          [this, watched] {
            // Reads the flag at the close, so a reward counts only if its callback came first.
            HandleShowResult(*watched ? ShowResult::Finished : ShowResult::Skipped);
            rewarded_->load(gameId_);
          },
      .rewarded = [watched] { *watched = true; },
  });
  rewarded_->load(gameId_);
}

// Any zone other than kRewardedPlacement is never ready, whatever has been loaded.
bool UnityInit::ready(const std::string& zone) const {
  return zone == kRewardedPlacement && rewarded_ && rewarded_->isLoaded();
}

bool UnityInit::Show() { return interstitial_ && interstitial_->show(); }

bool UnityInit::ShowRewardedAd(const std::string& zone) {
  Zone = zone;
  return ready(zone) && rewarded_->show();
}

// Starts no load; it only publishes whether the zone in Zone, which ShowRewardedAd() sets, is
// ready. Loading happens in initialize() and after each close.
void UnityInit::Loadreward() { adAvailable::UnityRewardLoaded = ready(Zone) ? "Loaded" : "Failed"; }

void UnityInit::HandleShowResult(ShowResult result) {
  if (result == ShowResult::Finished) AdsSequence::announceRewardWatched();
}

void ApplovinInit::initialize(const std::string& id) {
  interstitial_ = std::make_unique<sdk::SimulatedAd>("applovin", sdk::AdFormat::Interstitial);
  interstitial_->load(id);
}

bool ApplovinInit::ShowInterstitial() { return interstitial_ && interstitial_->show(); }

bool VunglePlacements::available(const std::string& placement) const {
  // find() rather than [], so asking about a placement adds no empty entry to the map.
  auto it = adverts_.find(placement);
  return it != adverts_.end() && it->second->isLoaded();
}

void VunglePlacements::load(const std::string& placement) {
  auto& advert = adverts_[placement];
  // Callbacks are attached only when the object is created. Later loads reuse it, so one close
  // never reports twice.
  if (!advert) {
    advert = std::make_unique<sdk::SimulatedAd>("vungle", format_);
    auto watched = std::make_shared<bool>(false);
    advert->addListener({
        .opened = [watched] { *watched = false; },
        .closed = [this, placement, watched] { if (finished) finished(placement, *watched); },
        .rewarded = [watched] { *watched = true; },
    });
  }
  advert->load(placement);
}

bool VunglePlacements::play(const std::string& placement) {
  auto it = adverts_.find(placement);
  return it != adverts_.end() && it->second->show();
}

Vungle_Ads::Vungle_Ads()
    : appID(testunits::kVungleApp),
      placementID1(testunits::kVunglePlacementA),
      placementID2(testunits::kVunglePlacementB) {
  // Loads the closed placement again and ignores the watched flag, because an interstitial earns
  // no reward.
  placements_.finished = [this](const std::string& placement, bool) { loadVungle(placement); };
}

void Vungle_Ads::init(const std::string& id, const std::string& placementId) {
  if (AdsSequence::testAdsRequested()) {
    engine::Log::debug("vungle Test_Ads");
    placementID = placementID1;
  } else {
    placementID = placementId;
  }
  (void)id;
  adInited = true;
  engine::Log::debug("SDK initialized");
  loadVungle(placementID);
}

void Vungle_Ads::loadVungle(const std::string& P, const std::string&, const std::string&) {
  engine::Log::debug(placementID);
  if (!placements_.available(P)) placements_.load(P);
}

bool Vungle_Ads::ShowVungle_intrst() {
  // The configured placement comes first, then the two built-in ones; the first that is loaded
  // plays. If none is, the configured one starts loading and the false result sends the sequencer
  // on.
  for (const auto* placement : {&placementID, &placementID1, &placementID2})
    if (placements_.available(*placement)) return placements_.play(*placement);
  loadVungle(placementID);
  return false;
}

VungleRewarded_Ads::VungleRewarded_Ads()
    : appID(testunits::kVungleApp),
      placementID1(testunits::kVungleRewardedPlacement),
      placementID2(testunits::kVunglePlacementB) {
  // Only a rewarded video of this adapter, watched to the end, pays.
  placements_.finished = [this](const std::string& placement, bool watched) {
    // The placement is loaded again whether or not the video was watched to the end.
    placements_.load(placement);
    if (watched) AdsSequence::announceRewardWatched();
  };
}

void VungleRewarded_Ads::init(const std::string&, const std::string& placementId) {
  if (AdsSequence::testAdsRequested()) {
    engine::Log::debug("vungle Test_Ads");
    placementID = placementID1;
  } else {
    placementID = placementId;
  }
  loadVungle_Reward();
}

// Publishes "Loaded" for an advert that is ready; otherwise starts a load and publishes "called",
// which the sequencer does not retry.
void VungleRewarded_Ads::loadVungle_Reward() {
  if (placements_.available(placementID)) {
    adAvailable::VungleRewardLoaded = "Loaded";
  } else {
    placements_.load(placementID);
    adAvailable::VungleRewardLoaded = "called";
  }
}

// Checks the configured placement alone and, unlike the interstitial adapter, starts no load when
// it is not ready.
bool VungleRewarded_Ads::ShowVungle_Reward() {
  return placements_.available(placementID) && placements_.play(placementID);
}

}  // namespace mechshift
