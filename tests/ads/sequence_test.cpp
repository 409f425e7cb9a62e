/*
 * Exercises the AdsSequence, which picks a network for each slot's advert request and starts the
 * networks from a list of identifiers. A case sets an order for a slot, passes identifiers to
 * AdsIdsInit, waits for the simulated networks to load, then asks for adverts and reads what is on
 * screen. sceneNumb and Sub_scene hold a slot's place in its order between requests, so the
 * sequence of requests matters. Fallback orders, the identifier cache, banners and reloading of
 * rewarded videos are checked as well.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "game/ads/AdmobAdapters.h"
#include "game/ads/OtherAdapters.h"
#include "tests/ads/AdsFixture.h"

namespace mechshift {
namespace {

using testing::AdsTest;
using I = MyInterstitialAdsMediation;

constexpr const char* kAdmob = "Test advert: admob interstitial";
constexpr const char* kUnity = "Test advert: unityads interstitial";

// Adds a helper that makes one complete interstitial request, so that rotation can be read as a
// list of results.
class SequenceTest : public AdsTest {
 protected:
  // Shows an interstitial for the slot and reports what went on screen; the advert then closes and
  // its network reloads.
  std::string request(AdsSequence& ads, int slot) {
    ads.ShowInterstitialAds(slot);
    // Read before time moves on, since the advert is gone after the wait.
    std::string shown = advertOnScreen();
    seconds(1.0);
    return shown;
  }
};

TEST_F(SequenceTest, InterstitialsRotateThroughTheSlotOrder) {
  auto& ads = sequencer();
  EXPECT_TRUE(log.contains("Start"));
  ads.InspectorInterstitialAdsInit({"ADMOBINTERSTITIAL", "UNITYADS"}, 0);
  // Here slot 0 of the identifiers starts AdMob and slot 5 starts Unity Ads; networks without an
  // identifier stay off.
  ads.AdsIdsInit(slots({{0, "admob-unit"}, {5, "unity-game"}}));
  seconds(0.5);

  EXPECT_EQ(request(ads, 0), kAdmob);
  EXPECT_EQ(request(ads, 0), kUnity);
  EXPECT_EQ(request(ads, 0), kAdmob);
  // The place goes 0, 1 and then back to 0 over the three requests. Slot 1 was never asked and
  // still holds its starting value of -1.
  EXPECT_EQ(ads.sceneNumb[0], 0);
  EXPECT_EQ(ads.sceneNumb[1], -1);
}

TEST_F(SequenceTest, LaterRequestGoesOnFromWhereTheLastStoppedWithoutWrappingTwice) {
  auto& ads = sequencer();
  ads.InspectorInterstitialAdsInit({"ADMOBINTERSTITIAL", "UNITYADS"}, 0);
  ads.AdsIdsInit(slots({{0, "admob-unit"}, {5, "unity-game"}}));
  seconds(0.5);

  EXPECT_EQ(request(ads, 0), kAdmob);
  // Unity Ads busy with an advert of its own: the request stops at it and leaves AdMob alone.
  ASSERT_TRUE(ads.unity->Show());
  // The last request stopped at place 0, so this one tries place 1, gets a refusal from Unity Ads
  // and ends there, as that is the end of the order.
  ads.ShowInterstitialAds(0);
  // An advert still loaded shows that AdMob was not used for the request above.
  EXPECT_TRUE(ads.admob->interstitial->isLoaded());
  EXPECT_EQ(ads.Sub_scene[0], 1);
  seconds(1.0);
  // The place is kept at 1 although nothing was shown, so the next request wraps to place 0.
  EXPECT_EQ(request(ads, 0), kAdmob);
}

TEST_F(SequenceTest, NetworksNeverStartedArePassedOver) {
  auto& ads = sequencer();
  // No AdMob unit: AdMob answers every show with false.
  ads.InspectorInterstitialAdsInit({"ADMOBINTERSTITIAL", "UNITYADS"}, 0);
  // Chartboost gets no identifier either, so slot 1 has to step over its first place just as slot
  // 0 does.
  ads.InspectorInterstitialAdsInit({"CHARTBOOST", "UNITYADS"}, 1);
  ads.AdsIdsInit(slots({{5, "unity-game"}}));
  seconds(0.5);

  EXPECT_EQ(request(ads, 0), kUnity);
  EXPECT_EQ(request(ads, 0), kUnity);  // wraps to AdMob, goes on to Unity Ads
  EXPECT_EQ(request(ads, 1), kUnity);
  // The place left behind is that of the network that showed the advert, not of the one tried
  // first.
  EXPECT_EQ(ads.Sub_scene[1], 1);
}

TEST_F(SequenceTest, RequestsWithoutAnOrderOrOutsideTheSlotsShowNothing) {
  auto& ads = sequencer();
  ads.AdsIdsInit(slots({{0, "admob-unit"}, {5, "unity-game"}}));
  seconds(0.5);
  // Both networks are ready, so an empty screen is not for want of adverts. Slots 0 and 3 can hold
  // an order but have none here.
  for (int slot : {-1, 0, 3, 5, 9}) {
    ads.ShowInterstitialAds(slot);
    ads.ShowRewardedAds(slot);
  }
  EXPECT_EQ(advertOnScreen(), "");
}

TEST_F(SequenceTest, RewardedVideoFallsThroughToTheFirstReadyNetworkAndPaysOnceWhenWatched) {
  auto& ads = sequencer();
  int rewards = 0;
  // The event is static and the callback holds a reference to a local counter, so it must be
  // removed before the case returns.
  auto token = AdsSequence::onRewardedVideoAdCompletedEvent.add([&] { ++rewards; });
  ads.InspectorRewardAdsInit({"UNITYADSREWARDEDVIDEO", "ADMOBREWARDEDVIDEO"}, 3);
  ads.AdsIdsInit(slots({{1, "admob-rewarded"}}));  // Unity Ads never started
  seconds(0.5);
  EXPECT_EQ(adAvailable::AdmobRewardLoaded, "Loaded");

  ads.ShowRewardedAds(3);
  // Unity Ads stands first in the order but has no identifier, so the request falls through to
  // AdMob.
  EXPECT_EQ(advertOnScreen(), "Test advert: admob rewarded video");
  EXPECT_EQ(rewards, 0);  // not before the video has run
  seconds(1.0);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(advertOnScreen(), "");
  AdsSequence::onRewardedVideoAdCompletedEvent.remove(token);
}

TEST_F(SequenceTest, RewardedVideoClosedEarlyPaysNothing) {
  // The profile is set before the sequencer exists, so it is in place for the whole life of the
  // AdMob adapters.
  sdk::AdSimulation::setProfile("admob", profile(1.0, false));
  auto& ads = sequencer();
  int rewards = 0;
  auto token = AdsSequence::onRewardedVideoAdCompletedEvent.add([&] { ++rewards; });
  ads.InspectorRewardAdsInit({"ADMOBREWARDEDVIDEO"}, 3);
  ads.AdsIdsInit(slots({{1, "admob-rewarded"}}));
  seconds(0.5);
  ads.ShowRewardedAds(3);
  seconds(1.0);
  EXPECT_EQ(rewards, 0);
  // The close event proves that the video was really on screen; without it, zero rewards could
  // also mean that nothing was shown.
  EXPECT_TRUE(log.contains("HandlerewardedClosed event received"));
  AdsSequence::onRewardedVideoAdCompletedEvent.remove(token);
}

TEST_F(SequenceTest, FallbackOrdersAreRandomWithoutVungleAndRewardedOrderIsFixed) {
  auto& ads = sequencer();
  std::vector<std::vector<I>> runs;
  for (std::uint64_t seed : {1u, 2u}) {
    // Fixed seeds keep the random orders the same on each run, so the comparison of the two runs
    // below is repeatable.
    engine::Random::seed(seed);
    ads.InspectorInterstitialAdsInit_Withoutnet();
    std::vector<I> all;
    for (auto& slot : ads.scenesArray) {
      const auto& order = slot.interstialScene.interstitialAndVideoDetails;
      // Each slot must get exactly four places. The code range checked below allows a network to
      // appear more than once.
      ASSERT_EQ(order.size(), 4u);
      for (I code : order) {
        EXPECT_GE(static_cast<int>(code), 0);
        EXPECT_LE(static_cast<int>(code), 4);
      }
      // Orders of one run are joined slot after slot, so that two runs can be compared in one
      // step.
      all.insert(all.end(), order.begin(), order.end());
    }
    runs.push_back(all);
  }
  // Equal runs would mean that the orders do not depend on the seed.
  EXPECT_NE(runs[0], runs[1]);

  ads.InspectorRewardAdsInit_Withoutnet();
  ads.InspectorNativeAdsInit_Withoutnet();
  using R = MyRewardedVideoAdsMediation;
  EXPECT_EQ(ads.scenesArray[3].rewardedScene.RewardedVideoDetails,
            (std::vector<R>{R::UNITYADSREWARDEDVIDEO, R::ADMOBREWARDEDVIDEO, R::FACEBOOKREWARDED, R::VUNGLEREWARDED}));
  EXPECT_EQ(ads.scenesArray[3].nativeAdScene.NativeDetails.size(), 2u);
  // The rewarded fallback belongs to slot 3; slot 0 gets none.
  EXPECT_TRUE(ads.scenesArray[0].rewardedScene.RewardedVideoDetails.empty());
}

TEST_F(SequenceTest, IdentifiersAreCachedUnderEveryKeyAndReadBackWithoutTheUncopiedSlots) {
  auto& ads = sequencer();
  std::vector<std::string> ids;
  // Each value carries its own slot number, so an identifier copied to the wrong field shows up by
  // its text.
  for (int n = 0; n < 20; ++n) ids.push_back("id" + std::to_string(n));
  ads.AdsIdsInit(ids);
  for (int n = 0; n < 20; ++n) EXPECT_EQ(engine::Prefs::getString("ID_" + std::to_string(n)), ids[n]);
  EXPECT_EQ(ads.AdIdList.AdmobAppID, "id15");
  EXPECT_EQ(ads.AdIdList.VungleRewardedId, "id16");
  EXPECT_EQ(ads.AdIdList.FacebookNativeId, "");  // slot 9 is cached only

  // Clearing the fields first makes sure that what is read next came from Prefs and was not left
  // from above.
  ads.AdIdList = {};
  ads.AdsIdsInit_withoutNet();
  EXPECT_EQ(ads.AdIdList.AdmobInterstitialAdUnitID, "id0");
  EXPECT_EQ(ads.AdIdList.ChartboostAppSignature, "id12");
  EXPECT_EQ(ads.AdIdList.FacebookBannerId, "");
  // A short list reads as empty slots.
  ads.AdsIdsInit({"only-admob"});
  // Slots 1 to 19 are written as empty rather than skipped, so the earlier id19 does not survive
  // in the cache.
  EXPECT_EQ(engine::Prefs::getString("ID_19", "unset"), "");
}

TEST_F(SequenceTest, BannersComeFromAdmobWithTheCachedUnit) {
  auto& ads = sequencer();
  // Position 2 creates no banner; 0 fills bannerView and 1 fills bannerViewloading, as the calls
  // below show.
  ads.ShowBannerAds(2);
  EXPECT_FALSE(ads.admobBanner->bannerView);
  EXPECT_FALSE(ads.admobBanner->bannerViewloading);

  ads.ShowBannerAds(0);  // nothing cached: an empty unit is still asked for
  ASSERT_TRUE(ads.admobBanner->bannerView);
  EXPECT_EQ(ads.admobBanner->bannerView->unitId(), "");

  // AdsIdsInit is never called here: the unit is read from the cache at the moment the banner is
  // requested.
  engine::Prefs::setString("ID_2", "banner-unit");
  ads.ShowBannerAds(1);
  seconds(0.5);
  EXPECT_EQ(ads.admobBanner->bannerViewloading->unitId(), "banner-unit");
  EXPECT_EQ(advertOnScreen(), "Test advert: admob banner");
  ads.DestroyBannerAds();
  frames(1);
  EXPECT_TRUE(log.contains("destroyed"));
  EXPECT_EQ(advertOnScreen(), "");
}

TEST_F(SequenceTest, LoadRewardedAsksOnlyNetworksWhoseLoadFailed) {
  auto& ads = sequencer();
  ads.InspectorRewardAdsInit_Withoutnet();
  ads.AdsIdsInit(slots({{1, "admob-rewarded"}}));
  // The states are set by hand after AdsIdsInit, so they replace whatever starting the networks
  // has written there.
  adAvailable::AdmobRewardLoaded = "Loaded";
  adAvailable::UnityRewardLoaded = "Loaded";
  ads.LoadRewarded();
  EXPECT_EQ(adAvailable::AdmobRewardLoaded, "Loaded");
  EXPECT_EQ(adAvailable::UnityRewardLoaded, "Loaded");

  adAvailable::AdmobRewardLoaded = "Failed";
  ads.LoadRewarded();
  // "called" is the state right after asking; no frame has run, so no answer can have changed it
  // yet.
  EXPECT_EQ(adAvailable::AdmobRewardLoaded, "called");
}

TEST_F(SequenceTest, OneSequencerSurvivesSceneLoadsAndALaterCopyRemovesItself) {
  auto& first = sequencer();
  // The copy removes itself by the end of the next frame, so this reference must not be used after
  // it.
  auto& second = make("Ads2").addComponent<AdsSequence>();
  frames(1);
  EXPECT_EQ(AdsSequence::instance.get(), &first);
  (void)second;
  EXPECT_EQ(scene().find("Ads2"), nullptr);
}

}  // namespace
}  // namespace mechshift
