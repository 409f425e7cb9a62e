/*
 * Drives interstitials, rewarded videos and banners through SimulatedAd objects that the adapters
 * own. Handlers are registered before an advert's first load, so even an immediate result reaches
 * them. The two full-screen adapters load again when an advert closes or cannot be shown, and
 * their ShowAdmob returns false to say that nothing appeared. Rewards leave through AdsSequence,
 * which also says whether test units are wanted.
 */
#include "game/ads/AdmobAdapters.h"

#include <optional>

#include "engine/core/Log.h"
#include "game/ads/AdTestUnits.h"
#include "game/ads/AdsSequence.h"
#include "game/ads/adAvailable.h"

namespace mechshift {
namespace {

constexpr const char* kNetwork = "admob";

// A banner view shows itself as soon as it has loaded.
std::unique_ptr<sdk::SimulatedAd> bannerFor(const std::string& unit, std::optional<sdk::BannerRect> rect) {
  auto banner = std::make_unique<sdk::SimulatedAd>(kNetwork, sdk::AdFormat::Banner);
  if (rect) banner->setBannerRect(*rect);
  // The listener is stored in the banner itself, so it holds a plain pointer. Moving the
  // unique_ptr out on return does not move the advert, and the pointer stays valid.
  sdk::SimulatedAd* view = banner.get();
  banner->addListener({.loaded = [view] { view->show(); }});
  banner->load(unit);
  return banner;
}

}  // namespace

void AdmobInit::RequestInterstitial(const std::string& adUnitId) {
  // The unit is kept, after any switch to the test unit, because the later reloads in ShowAdmob
  // and after a close use it again.
  unit_ = adUnitId;
  if (AdsSequence::testAdsRequested()) {
    engine::Log::debug("Admob interstial Test_Ads");
    unit_ = testunits::kAdmobInterstitial;
  }
  // A new request replaces the earlier advert. The handlers capture this, so the adapter must stay
  // at its address for as long as the advert can call them.
  interstitial = std::make_unique<sdk::SimulatedAd>(kNetwork, sdk::AdFormat::Interstitial);
  interstitial->addListener({
      .loaded = [this] { HandleInterstitialLoaded(); },
      .failedToLoad = [this](const std::string& m) { HandleInterstitialFailedToLoad(m); },
      .opened = [this] { HandleInterstitialOpened(); },
      .closed = [this] { HandleInterstitialClosed(); },
  });
  interstitial->load(unit_);
}

bool AdmobInit::ShowAdmob() {
  if (!interstitial) return false;
  if (interstitial->show()) return true;
  // Nothing was ready: this load is for a later attempt, and the caller learns from false that no
  // advert is showing now.
  interstitial->load(unit_);
  return false;
}

void AdmobInit::HandleInterstitialLoaded() { engine::Log::debug("HandleInterstitialLoaded event received"); }
// A failed load is only logged; the next ShowAdmob that finds nothing to show asks again.
void AdmobInit::HandleInterstitialFailedToLoad(const std::string& message) {
  engine::Log::debug("HandleInterstitialFailedToLoad event received with message: " + message);
}
void AdmobInit::HandleInterstitialOpened() { engine::Log::debug("HandleInterstitialOpened event received"); }
void AdmobInit::HandleInterstitialClosed() {
  engine::Log::debug("HandleInterstitialClosed event received");
  interstitial->load(unit_);
}

// A repeated call replaces the stored id and loads again, so reloads after a close or a failed
// show use the newest id.
void AdmobrewardedInit::initialize(const std::string& id) {
  adID = id;
  // One advert object with one set of handlers however often the adapter is started: a second set
  // would pay every reward twice.
  if (!rewarded) {
    rewarded = std::make_unique<sdk::SimulatedAd>(kNetwork, sdk::AdFormat::Rewarded);
    rewarded->addListener({
        .loaded = [this] { HandlerewardedLoaded(); },
        .failedToLoad = [this](const std::string& m) { HandlerewardedFailedToLoad(m); },
        .opened = [this] { HandlerewardedOpened(); },
        .closed = [this] { HandlerewardedClosed(); },
        .rewarded = [this] { HandleRewardBasedVideoRewarded(); },
    });
  }
  Requestrewarded(id);
}

void AdmobrewardedInit::Requestrewarded(const std::string& adUnitId) {
  if (rewarded) rewarded->load(adUnitId);
}

// Does nothing before initialize. Outside test mode a video that is already loaded is kept; in
// test mode each call requests the test unit.
void AdmobrewardedInit::Loadreward() {
  if (!rewarded) return;
  if (AdsSequence::testAdsRequested()) {
    engine::Log::debug("Admob Rewarded Test_Ads");
    Requestrewarded(testunits::kAdmobRewarded);
  } else if (!rewarded->isLoaded()) {
    Requestrewarded(adID);
  }
  adAvailable::AdmobRewardLoaded = "called";
}

bool AdmobrewardedInit::ShowAdmob() {
  if (!rewarded) return false;
  if (rewarded->show()) return true;
  Requestrewarded(adID);
  return false;
}

void AdmobrewardedInit::HandlerewardedLoaded() {
  engine::Log::debug("HandlerewardedLoaded event received");
  adAvailable::AdmobRewardLoaded = "Loaded";
}
// The failure is recorded for readers of adAvailable, with no retry here. Another load comes from
// initialize, Loadreward or a ShowAdmob that could not show.
void AdmobrewardedInit::HandlerewardedFailedToLoad(const std::string& message) {
  engine::Log::debug("HandlerewardedFailedToLoad event received with message: " + message);
  adAvailable::AdmobRewardLoaded = "Failed";
}
void AdmobrewardedInit::HandlerewardedOpened() { engine::Log::debug("HandlerewardedOpened event received"); }
void AdmobrewardedInit::HandlerewardedClosed() {
  engine::Log::debug("HandlerewardedClosed event received");
  // The simulated network holds one video at a time, so the next one loads once this one is gone.
  Requestrewarded(adID);
}
// The reward is announced from this event and not from the close handler, so closing a video does
// not pay by itself.
void AdmobrewardedInit::HandleRewardBasedVideoRewarded() {
  AdsSequence::announceRewardWatched();
}

// The new view is built and loading before the assignment destroys the old one.
void AdmobBanner::RequestBanner(const std::string& adUnitId) {
  std::string unit = adUnitId;
  if (AdsSequence::testAdsRequested()) {
    engine::Log::debug("Admob banner Test_Ads");
    unit = testunits::kAdmobBanner;
  }
  // The previous view of this kind goes with the new request rather than staying on screen for good.
  bannerView = bannerFor(unit, sdk::BannerRect{{30.0f, 250.0f}, {250.0f, 50.0f}});
}

// Held apart from bannerView, so either banner can be replaced without touching the other. No rect
// is passed, which leaves the placement to SimulatedAd.
void AdmobBanner::RequestBannerLoding(const std::string& adUnitId) { bannerViewloading = bannerFor(adUnitId, {}); }

// Drops both views and may be called when neither was requested, since resetting an empty pointer
// does nothing.
void AdmobBanner::DestroyBanner() {
  engine::Log::debug("destroyed");
  bannerView.reset();
  bannerViewloading.reset();
}

}  // namespace mechshift
