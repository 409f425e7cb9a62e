// Advertising start-up in the real binary: the first scene fetches the ad configuration from a server on
// the loopback interface, caches its identifiers in the preference store, and a later start without the
// server falls back to that cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/support/GameProcess.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using mechshift::testing::GameRun;
using mechshift::testing::httpResponse;
using mechshift::testing::LoopbackServer;
using mechshift::testing::readFile;
using mechshift::testing::TempDir;

// One line: the reader logs the body as it came, and a line of the log is one event.
const std::string kDocument =
    R"(<Config><IDs storeLink="s1" imgLinks="i1" MainMenu="ADMOBINTERSTITIAL,UNITYADS" OnSuccess="UNITYADS" )"
    R"(OnFailure="ADMOBINTERSTITIAL" LoadingScene1="APPLOVININTERSTITIAL" onReward="ADMOBREWARDEDVIDEO" )"
    R"(onNative="AdmobNative" AdmobInterstitialAdUnitID="adm-inter" AdmobRewardedVideoAdUnitID="adm-rew" )"
    R"(AdmobBannerAdUnitID="adm-banner" AdmobNativeAdUnitID="adm-native" AdmobAppID="adm-app" )"
    R"(ApplovinID="lovin-key" UnityadsAppID="unity-game" VungleID="vungle-app" VunglePlacementId="vungle-inter"/>)"
    R"(</Config>)";

const char* kDocumentRequest = "GET /AdsXML/Talm/com.mechshift.game.xml HTTP/1.1";

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

bool hasLine(const std::vector<std::string>& log, const std::string& line) {
  return std::find(log.begin(), log.end(), line) != log.end();
}

class AdsE2e : public ::testing::Test {
 protected:
  fs::path data() const { return tmp / "data"; }
  fs::path report() const { return tmp / "report.json"; }
  fs::path logFile() const { return tmp / "log.txt"; }

  // A headless start from the first scene. Headless frames run far faster than real time, so the run
  // is long enough in game time for the loopback request to come back in wall-clock time.
  GameRun start(std::vector<std::string> extra) {
    std::vector<std::string> args{"--headless", "--data-dir",      data().string(), "--seconds",       "600",
                                  "--report",   report().string(), "--log",         logFile().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    GameRun run = mechshift::testing::runBinary(MECHSHIFT_BIN, args, scratch.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run;
  }
  nlohmann::json prefs() const { return nlohmann::json::parse(readFile(report()))["prefs"]; }
  std::vector<std::string> log() const { return lines(readFile(logFile())); }

  TempDir tmp;
  TempDir scratch;
};

TEST_F(AdsE2e, DocumentFromTheServerConfiguresAdvertisingAndFillsTheCache) {
  LoopbackServer server(httpResponse("HTTP/1.1 200 OK", kDocument, "Content-Type: text/xml\r\n"));
  start({"--config-base", server.base()});

  EXPECT_EQ(server.requests(), std::vector<std::string>{kDocumentRequest});
  auto cached = prefs();
  EXPECT_EQ(cached["ID_0"], "adm-inter");
  EXPECT_EQ(cached["ID_1"], "adm-rew");
  EXPECT_EQ(cached["ID_2"], "adm-banner");
  EXPECT_EQ(cached["ID_3"], "adm-native");
  EXPECT_EQ(cached["ID_4"], "lovin-key");
  EXPECT_EQ(cached["ID_5"], "unity-game");
  EXPECT_EQ(cached["ID_13"], "vungle-app");
  EXPECT_EQ(cached["ID_14"], "vungle-inter");
  EXPECT_EQ(cached["ID_15"], "adm-app");
  // Slots the document leaves out are cached empty, all twenty of them written.
  for (int slot : {6, 7, 8, 9, 10, 11, 12, 16, 17, 18, 19}) EXPECT_EQ(cached["ID_" + std::to_string(slot)], "") << slot;

  auto lines = log();
  EXPECT_TRUE(hasLine(lines, "debug Start"));
  EXPECT_TRUE(hasLine(lines, "debug " + kDocument.substr(0, 300) + "... (" + std::to_string(kDocument.size() - 300) +
                                 " more bytes)"))
      << "the body is logged, cut short";
  EXPECT_TRUE(hasLine(lines, "debug vungle-inter")) << "the Vungle placement is logged when it starts";
  EXPECT_TRUE(hasLine(lines, "debug HandleInterstitialLoaded event received"))
      << "the AdMob interstitial started from the document's identifier";
  EXPECT_FALSE(hasLine(lines, "debug Error"));
  EXPECT_FALSE(hasLine(lines, "debug Internet Not Available..."));
}

TEST_F(AdsE2e, OfflineStartSendsNothingAndAFailedRequestFallsBackToTheCache) {
  LoopbackServer server(httpResponse("HTTP/1.1 200 OK", kDocument, "Content-Type: text/xml\r\n"));
  start({"--config-base", server.base()});
  ASSERT_EQ(server.requests().size(), 1u);

  // No network at start: no request, no fallback, the cache stays as the first run left it.
  start({"--config-base", server.base(), "--offline"});
  EXPECT_EQ(server.requests().size(), 1u);
  auto lines = log();
  EXPECT_TRUE(hasLine(lines, "debug Internet Not Available..."));
  EXPECT_FALSE(hasLine(lines, "debug Error"));
  EXPECT_FALSE(hasLine(lines, "debug HandleInterstitialLoaded event received")) << "advertising stays off";
  EXPECT_EQ(prefs()["ID_0"], "adm-inter");

  // The server answers with an error: the identifiers cached by the first run start the adapters.
  LoopbackServer failing(httpResponse("HTTP/1.1 500 Internal Server Error", "down"));
  start({"--config-base", failing.base()});
  EXPECT_EQ(failing.requests(), std::vector<std::string>{kDocumentRequest});
  lines = log();
  EXPECT_TRUE(hasLine(lines, "debug Error"));
  EXPECT_TRUE(hasLine(lines, "debug HandleInterstitialLoaded event received"));
  EXPECT_EQ(prefs()["ID_0"], "adm-inter");
}

TEST_F(AdsE2e, FailedRequestWithoutACacheStartsNoNetwork) {
  LoopbackServer failing(httpResponse("HTTP/1.1 404 Not Found", "no such app"));
  start({"--config-base", failing.base()});
  EXPECT_EQ(failing.requests(), std::vector<std::string>{kDocumentRequest});
  auto lines = log();
  EXPECT_TRUE(hasLine(lines, "debug Error"));
  EXPECT_FALSE(hasLine(lines, "debug HandleInterstitialLoaded event received"));
  EXPECT_FALSE(prefs().contains("ID_0")) << "a fallback only reads the cache";
}

}  // namespace
