/*
 * Tests the advert buttons, the banner screen and the reload timer against simulated networks.
 * Tests click real buttons or switch objects on and off, let frames or seconds pass, then check
 * the advert's caption, the shared load statuses or the button's state. Several tests write those
 * static statuses by hand to stage a situation without a real load. Where a sequencer is needed it
 * is created first and given its networks and identifiers, and half a second is allowed for the
 * 0.1 s loads.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/UiInput.h"
#include "game/ads/AdmobAdapters.h"
#include "game/ads/DestroyNativeBanner.h"
#include "game/ads/LoadRewarded.h"
#include "game/ads/Rewarded_ad.h"
#include "game/ads/ShowNativeBanner.h"
#include "game/ads/adAvailable.h"
#include "tests/ads/AdsFixture.h"

namespace mechshift {
namespace {

using testing::AdsTest;

class AdUiTest : public AdsTest {
 protected:
  // The Button goes on before T, so it is already there when T is added.
  template <typename T>
  T& onButton(const std::string& name) {
    auto& object = make(name);
    object.addComponent<engine::Button>();
    return object.addComponent<T>();
  }
  // Dereferenced without a check, so it suits only components whose object has a Button, such as
  // those made by onButton.
  static engine::Button& buttonOf(engine::Component& c) { return *c.object().getComponent<engine::Button>(); }
};

TEST_F(AdUiTest, RewardedButtonAsksForOneVideoPerClickHoweverOftenItWasReenabled) {
  auto& ads = sequencer();
  int rewards = 0;
  auto token = AdsSequence::onRewardedVideoAdCompletedEvent.add([&] { ++rewards; });
  // Both ready: a second request from the same click would put the AdMob video on after Unity's.
  ads.InspectorRewardAdsInit({"UNITYADSREWARDEDVIDEO", "ADMOBREWARDEDVIDEO"}, 3);
  ads.AdsIdsInit(slots({{1, "admob-rewarded"}, {5, "unity-game"}}));
  seconds(0.5);
  ASSERT_EQ(adAvailable::AdmobRewardLoaded, "Loaded");

  auto& button = onButton<Rewarded_ad>("WatchVideo");
  button.argu = 3;
  // Each pass enables the component twice more, once by itself and once through its object. Click
  // handlers left over from earlier enables would make the single click below count several times.
  for (int i = 0; i < 3; ++i) {
    button.setEnabled(false);
    button.setEnabled(true);
    button.object().setActive(false);
    button.object().setActive(true);
  }
  engine::UiInput::click(buttonOf(button));
  EXPECT_EQ(advertOnScreen(), "Test advert: unityads rewarded video");
  // A video shows for 0.5 s, so this leaves time for a wrongly requested second one to appear and
  // pay as well.
  seconds(1.5);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(adAvailable::AdmobRewardLoaded, "Loaded");  // never shown

  // Disabled, the button asks for nothing.
  button.setEnabled(false);
  engine::UiInput::click(buttonOf(button));
  EXPECT_EQ(advertOnScreen(), "");
  // The event is static and the handler refers to a local counter, so it must go before the test
  // returns.
  AdsSequence::onRewardedVideoAdCompletedEvent.remove(token);
}

// No sequencer is created here, so both clicks and the banner screen's switching off have to cope
// without one.
TEST_F(AdUiTest, ButtonsWithoutASequencerDoNothing) {
  auto& rewarded = onButton<Rewarded_ad>("WatchVideo");
  auto& close = onButton<DestroyNativeBanner>("Close");
  auto& banner = make("Screen").addComponent<ShowNativeBanner>();
  frames(1);
  engine::UiInput::click(buttonOf(rewarded));
  engine::UiInput::click(buttonOf(close));
  banner.object().setActive(false);
  frames(1);
  EXPECT_EQ(advertOnScreen(), "");
  EXPECT_FALSE(log.contains("destroyed"));
}

// Follows one banner through two ways of removing it: first the screen is switched off, then the
// close button is clicked while the screen stays on.
TEST_F(AdUiTest, BannerScreenShowsItsBannerKindWhileActiveAndTheCloseButtonRemovesIt) {
  auto& ads = sequencer();
  engine::Prefs::setString("ID_2", "banner-unit");
  auto& screen = make("Screen");
  // Off while the component is added, so that BanerArgue is set before the screen becomes active.
  screen.setActive(false);
  screen.addComponent<ShowNativeBanner>().BanerArgue = 1;
  screen.setActive(true);
  // Straight after activation the request exists only as the loading view; the finished view is
  // still empty, and the caption is checked after the load has had its time.
  ASSERT_TRUE(ads.admobBanner->bannerViewloading);
  EXPECT_FALSE(ads.admobBanner->bannerView);
  EXPECT_EQ(ads.admobBanner->bannerViewloading->unitId(), "banner-unit");
  seconds(0.5);
  EXPECT_EQ(advertOnScreen(), "Test advert: admob banner");

  screen.setActive(false);
  // The loading view is dropped at once, without a frame in between.
  EXPECT_FALSE(ads.admobBanner->bannerViewloading);
  frames(1);  // the advert's overlay goes at the end of the frame
  EXPECT_EQ(advertOnScreen(), "");

  screen.setActive(true);
  seconds(0.5);
  auto& close = onButton<DestroyNativeBanner>("Close");
  engine::UiInput::click(buttonOf(close));
  EXPECT_FALSE(ads.admobBanner->bannerViewloading);
  frames(1);
  EXPECT_EQ(advertOnScreen(), "");
}

TEST_F(AdUiTest, VideoButtonIsInteractableOnlyWhileAVideoIsAvailable) {
  struct Case {
    const char *unity, *admob, *fb, *vungle;
    bool before, after;
  };
  // Each row gives the four statuses, the button's state before and the state expected one frame
  // later. In the last two rows Unity is at "called" and the rest have failed: the button keeps
  // its state, whether on or off.
  const Case cases[] = {
      {"Failed", "Failed", "Failed", "Failed", true, false},
      {"Failed", "Loaded", "Failed", "Failed", false, true},
      {"Loaded", "Failed", "Failed", "Failed", false, true},
      {"Failed", "called", "called", "called", true, false},
      // A Vungle video keeps an interactable button on but does not switch one on.
      {"Failed", "called", "called", "Loaded", true, true},
      {"Failed", "called", "called", "Loaded", false, false},
      {"called", "Failed", "Failed", "Failed", true, true},
      {"called", "Failed", "Failed", "Failed", false, false},
  };
  auto& available = onButton<adAvailable>("WatchVideo");
  auto& button = buttonOf(available);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.unity) + " " + c.admob + " " + c.fb + " " + c.vungle);
    // Set for each row, since some outcomes depend on the state the button had.
    button.setInteractable(c.before);
    adAvailable::UnityRewardLoaded = c.unity;
    adAvailable::AdmobRewardLoaded = c.admob;
    adAvailable::FbRewardLoaded = c.fb;
    adAvailable::VungleRewardLoaded = c.vungle;
    frames(1);
    EXPECT_EQ(button.interactable(), c.after);
  }
  // A real load switches it on the frame after the network reports it.
  for (auto* status : {&adAvailable::UnityRewardLoaded, &adAvailable::AdmobRewardLoaded, &adAvailable::FbRewardLoaded,
                       &adAvailable::VungleRewardLoaded})
    *status = "Failed";
  // Created only after the table, so no sequencer is running while the rows write the statuses by
  // hand.
  auto& ads = sequencer();
  frames(1);
  EXPECT_FALSE(button.interactable());
  ads.InspectorRewardAdsInit({"ADMOBREWARDEDVIDEO"}, 3);
  ads.AdsIdsInit(slots({{1, "admob-rewarded"}}));
  seconds(0.5);
  EXPECT_TRUE(button.interactable());
}

// Loads a real AdMob video through the sequencer and then marks it as failed by hand, so a reload
// by the timer shows up as the status changing to "called".
class ReloadTimerTest : public AdUiTest {
 protected:
  AdsSequence& rewardedSequencer() {
    auto& ads = sequencer();
    ads.InspectorRewardAdsInit({"ADMOBREWARDEDVIDEO"}, 3);
    ads.AdsIdsInit(slots({{1, "admob-rewarded"}}));
    seconds(0.5);
    adAvailable::AdmobRewardLoaded = "Failed";
    return ads;
  }
};

TEST_F(ReloadTimerTest, ReloadsFailedVideosEveryIntervalFromStart) {
  rewardedSequencer();
  // Set before the timer's first frame; the test without a network shows that no reload happens
  // when this is false.
  AdsSequence::Internet_Available = true;
  auto& timer = make("Timer").addComponent<LoadRewarded>();
  timer.interval = 2.0f;
  frames(1);
  // The first frame has copied the starting interval to temp, while interval itself is what counts
  // down.
  EXPECT_FLOAT_EQ(timer.temp, 2.0f);
  // About 1.8 s in, the first countdown is still running; the next 0.4 s carry it past 2 s.
  seconds(1.8);
  EXPECT_EQ(adAvailable::AdmobRewardLoaded, "Failed");
  seconds(0.4);
  EXPECT_EQ(adAvailable::AdmobRewardLoaded, "called");
  EXPECT_NEAR(timer.interval, 2.0f, 0.2f);  // counting down again from its starting value

  adAvailable::AdmobRewardLoaded = "Failed";
  // Some 3.7 s have passed by now, short of the second expiry at about 4 s, which the following
  // 0.4 s cross.
  seconds(1.5);
  EXPECT_EQ(adAvailable::AdmobRewardLoaded, "Failed");
  seconds(0.4);
  EXPECT_EQ(adAvailable::AdmobRewardLoaded, "called");
}

TEST_F(ReloadTimerTest, ZeroIntervalChecksEveryFrame) {
  rewardedSequencer();
  AdsSequence::Internet_Available = true;
  auto& timer = make("Timer").addComponent<LoadRewarded>();
  timer.interval = 0.0f;
  for (int i = 0; i < 3; ++i) {
    // Failed again in each pass, so "called" after a single frame proves a fresh request and not a
    // leftover from the pass before.
    adAvailable::AdmobRewardLoaded = "Failed";
    frames(1);
    EXPECT_EQ(adAvailable::AdmobRewardLoaded, "called");
  }
}

TEST_F(ReloadTimerTest, NoNetworkAtStartMeansNoReloads) {
  rewardedSequencer();
  AdsSequence::Internet_Available = false;
  auto& timer = make("Timer").addComponent<LoadRewarded>();
  timer.interval = 0.5f;
  // Long enough for six intervals of 0.5 s, none of which may trigger a reload.
  seconds(3.0);
  EXPECT_EQ(adAvailable::AdmobRewardLoaded, "Failed");
}

}  // namespace
}  // namespace mechshift
