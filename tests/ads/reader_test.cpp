/*
 * Serves ad configuration documents from a local server and checks what Reader makes of them.
 * Reader fetches the XML, passes the network orders and unit identifiers to the AdsSequence, and
 * the identifiers are cached in Prefs under ID_ keys. The cases separate the ways this can end: a
 * good document, an incomplete one, an HTTP error that falls back to the cache, a body that is not
 * XML, and no network. The sequencer, the server address and the network state have to be set
 * before Reader starts.
 */
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "game/ads/AudienceAdapters.h"
#include "game/ads/Reader.h"
#include "tests/ads/AdsFixture.h"
#include "tests/support/LoopbackServer.h"

namespace mechshift {
namespace {

using testing::httpResponse;
using testing::LoopbackServer;
using I = MyInterstitialAdsMediation;

// Two details matter to the checks: OnSuccess has a space after its comma, and no attribute
// supplies the identifier of slot 7.
const std::string kComplete =
    R"(<AnyRoot><IDs storeLink="s1,s2" imgLinks="i1,i2" MainMenu="ADMOBINTERSTITIAL,UNITYADS"
  OnSuccess="ADMOBINTERSTITIAL, UNITYADS" OnFailure="UNITYADS" LoadingScene1="VUNGLEINTERSTITIAL"
  onReward="ADMOBREWARDEDVIDEO,FACEBOOKREWARDED" onNative="AdmobNative"
  AdmobInterstitialAdUnitID="a0" AdmobRewardedVideoAdUnitID="a1" AdmobBannerAdUnitID="a2"
  AdmobNativeAdUnitID="a3" AdmobAppID="a15" ApplovinID="l4" UnityadsAppID="u5"
  FacebookRewardedUnitId="f8" VungleID="v13" VunglePlacementId="v14" VungleRewardedId="v16"/></AnyRoot>)";

class ReaderTest : public testing::AdsTest {
 protected:
  // Starts the sequencer and the reader, then runs frames (the server needs real time) until the
  // reader's request has ended.
  AdsSequence& run(LoopbackServer* server) {
    // The sequencer is created before the reader, so it is there to receive what the reader finds.
    auto& ads = sequencer();
    if (server) {
      EXPECT_TRUE(Reader::setConfigBase(server->base()));
    }
    auto& reader = make("Reader").addComponent<Reader>();
    // At most 300 rounds with 5 ms sleeps, so a request that never ends cannot hang the case.
    for (int i = 0; i < 300 && running(reader); ++i) {
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    frames(2);
    return ads;
  }
  // An empty Adids also counts as running; otherwise the loop could stop before the reader had
  // started its request at all.
  bool running(Reader& reader) { return reader.Adids.empty() || engine.sequences().runningCount() > 0; }
};

TEST_F(ReaderTest, CompleteDocumentConfiguresOrdersIdentifiersAndCache) {
  LoopbackServer server(httpResponse("HTTP/1.1 200 OK", kComplete, "Content-Type: text/xml\r\n"));
  auto& ads = run(&server);
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0], "GET /AdsXML/Talm/com.mechshift.game.xml HTTP/1.1");
  EXPECT_TRUE(AdsSequence::Internet_Available);

  // Slot 0 comes from MainMenu, slot 1 from OnSuccess, slot 2 from OnFailure and slot 4 from
  // LoadingScene1. In slot 1 the name " UNITYADS" matches nothing, yet it keeps its place in the
  // order and comes out as FACEBOOKINTERSTITIAL.
  EXPECT_EQ(ads.scenesArray[0].interstialScene.interstitialAndVideoDetails,
            (std::vector<I>{I::ADMOBINTERSTITIAL, I::UNITYADS}));
  // A space after the comma is part of the name, which then matches nothing.
  EXPECT_EQ(ads.scenesArray[1].interstialScene.interstitialAndVideoDetails,
            (std::vector<I>{I::ADMOBINTERSTITIAL, I::FACEBOOKINTERSTITIAL}));
  EXPECT_EQ(ads.scenesArray[4].interstialScene.interstitialAndVideoDetails, (std::vector<I>{I::VUNGLEINTERSTITIAL}));
  // Slot 3 takes its order from onReward, so it has two rewarded networks and no interstitials.
  EXPECT_TRUE(ads.scenesArray[3].interstialScene.interstitialAndVideoDetails.empty());
  EXPECT_EQ(ads.scenesArray[3].rewardedScene.RewardedVideoDetails.size(), 2u);
  EXPECT_EQ(ads.AdIdList.AdmobAppID, "a15");
  EXPECT_EQ(ads.AdIdList.VungleRewardedId, "v16");
  EXPECT_EQ(engine::Prefs::getString("ID_0"), "a0");
  // Left out of the document: slot 7 empty, cached empty, its adapter not started.
  EXPECT_TRUE(engine::Prefs::hasKey("ID_7"));
  // The default "unset" shows that the key was really written as empty and is not just absent.
  EXPECT_EQ(engine::Prefs::getString("ID_7", "unset"), "");
  // The interstitial had no identifier and was not started, while the rewarded adapter got f8 and
  // was; each depends on its own slot.
  EXPECT_FALSE(ads.fb->interstitialAd);
  EXPECT_TRUE(ads.fbRewarded->rewardedVideoAd);
}

TEST_F(ReaderTest, MissingOrderStopsThatElementBeforeItsIdentifiers) {
  std::string body = R"(<r><IDs MainMenu="UNITYADS" OnSuccess="UNITYADS" AdmobInterstitialAdUnitID="a0"/></r>)";
  LoopbackServer server(httpResponse("HTTP/1.1 200 OK", body));
  auto& ads = run(&server);
  // Attributes are taken in turn: slots 0 and 1 are filled, the absent OnFailure ends the work,
  // and the orders already handed over stay. The identifier a0 is present but comes later, so it
  // is neither used nor cached.
  EXPECT_EQ(ads.scenesArray[0].interstialScene.interstitialAndVideoDetails.size(), 1u);
  EXPECT_EQ(ads.scenesArray[1].interstialScene.interstitialAndVideoDetails.size(), 1u);
  EXPECT_TRUE(ads.scenesArray[2].interstialScene.interstitialAndVideoDetails.empty());
  EXPECT_FALSE(engine::Prefs::hasKey("ID_0"));
  EXPECT_EQ(ads.AdIdList.AdmobInterstitialAdUnitID, "");
}

TEST_F(ReaderTest, ErrorStatusFallsBackToTheCachedIdentifiers) {
  engine::Prefs::setString("ID_0", "cached-admob");
  // One key near each end of the numbering, to show that the fallback reads more than the first
  // identifier.
  engine::Prefs::setString("ID_16", "cached-vungle");
  LoopbackServer server(httpResponse("HTTP/1.1 404 Not Found", "gone"));
  auto& ads = run(&server);
  EXPECT_TRUE(log.contains("Error"));
  // An error status still means that the network is there, so only the document is replaced:
  // identifiers come from the cache and orders from the fallback, four networks per slot.
  EXPECT_TRUE(AdsSequence::Internet_Available);
  EXPECT_EQ(ads.AdIdList.AdmobInterstitialAdUnitID, "cached-admob");
  EXPECT_EQ(ads.AdIdList.VungleRewardedId, "cached-vungle");
  EXPECT_EQ(ads.scenesArray[2].interstialScene.interstitialAndVideoDetails.size(), 4u);
}

TEST_F(ReaderTest, MalformedDocumentConfiguresNothing) {
  // The tag is never closed. The HTTP request itself succeeds, so "Error" is not logged and the
  // fallback orders are not used either.
  LoopbackServer server(httpResponse("HTTP/1.1 200 OK", "<r><IDs MainMenu='UNITYADS'"));
  auto& ads = run(&server);
  EXPECT_TRUE(log.containsPrefix("Ad configuration is not XML"));
  EXPECT_TRUE(ads.scenesArray[0].interstialScene.interstitialAndVideoDetails.empty());
  EXPECT_FALSE(log.contains("Error"));
}

TEST_F(ReaderTest, ABodyWithANulIsNotXmlAndIsLoggedShortAndPrintable) {
  // Before the NUL a complete document; after it a long tail with terminal escapes.
  const std::string body = kComplete + std::string(1, '\0') + "\x1b]0;owned\x07" + std::string(5000, 'z');
  LoopbackServer server(httpResponse("HTTP/1.1 200 OK", body));
  auto& ads = run(&server);
  EXPECT_TRUE(log.contains("Ad configuration is not XML: it holds a NUL byte"));
  // The text before the NUL names an order for this slot, so an empty order shows that the body
  // was refused as a whole and not read up to the NUL.
  EXPECT_TRUE(ads.scenesArray[0].interstialScene.interstitialAndVideoDetails.empty());
  EXPECT_EQ(ads.AdIdList.AdmobInterstitialAdUnitID, "");
  for (const auto& entry : log.entries()) {
    EXPECT_LT(entry.text.size(), 400u);
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // for control characters.
    for (char c : entry.text) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f) << entry.text;
  }
}

TEST_F(ReaderTest, NoNetworkSendsNothingAndReadsNoCache) {
  engine::Prefs::setString("ID_0", "cached-admob");
  LoopbackServer server(httpResponse("HTTP/1.1 200 OK", kComplete));
  // Must come before run(), because the reader starts its work inside it.
  engine::Reachability::setOverride(false);
  auto& ads = run(&server);
  EXPECT_TRUE(log.contains("Internet Not Available..."));
  EXPECT_FALSE(AdsSequence::Internet_Available);
  EXPECT_TRUE(server.requests().empty());
  // ID_0 is cached above and still not used; the fallback belongs to a failed request, not to a
  // missing network.
  EXPECT_EQ(ads.AdIdList.AdmobInterstitialAdUnitID, "");
}

TEST(ReaderConfigBase, OnlySchemeAndHostAreAccepted) {
  // There is no fixture here, so the log is captured locally for the duration of the case.
  engine::LogCapture log;
  EXPECT_TRUE(Reader::setConfigBase("http://127.0.0.1:8080/"));
  // The trailing slash is dropped, and the path of the document, which begins with a slash,
  // follows directly.
  EXPECT_EQ(Reader::configBase(), "http://127.0.0.1:8080");
  for (const char* bad : {"file:///etc/passwd", "http://host/other/path", "http://user@host", "http://host?x=1",
                          "ftp://host", "http://ho st"}) {
    EXPECT_FALSE(Reader::setConfigBase(bad)) << bad;
    EXPECT_EQ(Reader::configBase(), "") << bad;
  }
}

}  // namespace
}  // namespace mechshift
