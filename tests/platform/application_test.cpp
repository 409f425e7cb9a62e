/*
 * Tests opening web links, judging whether the machine has a network route and stopping the frame
 * loop. Links first go to a recording handler, then through the real launcher to a small script
 * found on PATH, which answers by a file or its exit status. Route detection is fed text in the
 * layout of Linux's route tables, so those results do not depend on the host. Handler, PATH and
 * reachability override are process-wide, so the tests that change them put them back or clear
 * them.
 */
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/WebAddress.h"
#include "tests/support/TempDir.h"
#include "tests/support/EngineFixture.h"

namespace {

class UrlOpenerTest : public ::testing::Test {
 protected:
  UrlOpenerTest() {
    // Takes the place of the real launcher, and returns true so that open() reports success for a
    // link that passes the filter.
    engine::UrlOpener::setHandler([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  // The handler captured this, so leaving it set would let a later open() write into a destroyed
  // vector.
  ~UrlOpenerTest() override { engine::UrlOpener::setHandler({}); }

  std::vector<std::string> opened;
  engine::LogCapture log;
};

TEST_F(UrlOpenerTest, OnlyWebLinksAreOpened) {
  const char* accepted[] = {"https://play.example.com/store/apps/details?id=com.example.game", "http://example.org",
                            "HTTPS://EXAMPLE.ORG/a#b", "http://127.0.0.1:8080/x"};
  // Besides other schemes, this covers near misses: no host, an empty host before a path, a space
  // or newline inside, a missing // and leading blanks.
  const char* refused[] = {"file:///etc/passwd",
                           "javascript:alert(1)",
                           "market://details?id=x",
                           "mailto:a@example.org",
                           "ftp://example.org/f",
                           "xdg-open",
                           "-h",
                           "",
                           "https://",
                           "http:///etc/passwd",
                           "https://a b",
                           "https://example.org/\n--x",
                           "https:example.org",
                           "  https://example.org"};
  for (const char* url : accepted) EXPECT_TRUE(engine::UrlOpener::open(url)) << url;
  for (const char* url : refused) EXPECT_FALSE(engine::UrlOpener::open(url)) << url;
  // Comparing the whole list shows that each accepted link arrived once, in order and unchanged,
  // with HTTPS still in capitals.
  EXPECT_EQ(opened, std::vector<std::string>(std::begin(accepted), std::end(accepted)));
  EXPECT_EQ(log.entries().size(), std::size(refused));
  // A refused link cannot break the log into several lines.
  EXPECT_TRUE(log.contains("Refusing to open a link that is not an http or https address: https://example.org/\\x0a--x"));
}

// The real opener, with a stand-in xdg-open on PATH that writes down the arguments it was given.
TEST(UrlOpenerLaunchTest, TheLinkReachesXdgOpenAsOneArgumentWithoutAShell) {
  mechshift::testing::TempDir dir;
  const std::filesystem::path script = dir / "xdg-open";
  // printf repeats its format for each argument, so one argument X gives 1|X|, while a link split
  // in two would start with 2|. The rename at the end means that args is complete as soon as it
  // exists.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
                        << "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args\"\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  const char* oldPath = std::getenv("PATH");
  std::string savedPath = oldPath ? oldPath : "";
  // The temporary directory comes first so that its xdg-open is found; the system directories stay
  // because the script needs dirname and mv.
  setenv("PATH", (dir.path().string() + ":/usr/bin:/bin").c_str(), 1);

  const std::string link = "https://example.org/a?x=1;touch${IFS}pwned&y=$(id)|z`id`";
  EXPECT_TRUE(engine::UrlOpener::open(link));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!std::filesystem::exists(dir / "args") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::ifstream in(dir / "args");
  std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(args, "1|" + link + "|");
  EXPECT_FALSE(std::filesystem::exists("pwned"));

  int failures = 0;
  auto token = engine::UrlOpener::failed().add([&] { ++failures; });
  // An opener that finds no browser (xdg-open's exit status 3): reported once it has ended.
  std::filesystem::remove(script);
  std::ofstream(script) << "#!/bin/sh\nexit 3\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  engine::LogCapture log;
  // Starting the script succeeds, so open() returns true; the exit status arrives later, through
  // poll().
  EXPECT_TRUE(engine::UrlOpener::open("https://example.org/"));
  deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (failures == 0 && std::chrono::steady_clock::now() < deadline) {
    engine::UrlOpener::poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(log.containsPrefix("Link not opened: xdg-open found no way to open it (exit status 3)"));

  // No xdg-open at all: reported at once, not fatal.
  setenv("PATH", (dir / "empty").c_str(), 1);
  // PATH now names a directory that was never created, so the launch itself fails and the event
  // fires without a poll(), taking the count from 1 to 2.
  EXPECT_FALSE(engine::UrlOpener::open("https://example.org/"));
  EXPECT_TRUE(log.containsPrefix("Link not opened: could not start xdg-open: "));
  EXPECT_EQ(failures, 2);
  // The callback refers to the local failures, so it must be removed before the test returns.
  engine::UrlOpener::failed().remove(token);
  setenv("PATH", savedPath.c_str(), 1);
}

TEST(ReachabilityTest, OverrideReplacesTheRealCheck) {
  engine::Reachability::setOverride(false);
  EXPECT_EQ(engine::Reachability::status(), engine::NetworkReachability::NotReachable);
  EXPECT_FALSE(engine::Reachability::isReachable());
  engine::Reachability::setOverride(true);
  EXPECT_EQ(engine::Reachability::status(), engine::NetworkReachability::ViaLocalAreaNetwork);
  // Clearing the override is what lets the next status() call reach the real check.
  engine::Reachability::setOverride(std::nullopt);
  EXPECT_EQ(engine::Reachability::currentOverride(), std::nullopt);
  // The real check answers from the route tables without touching the network.
  engine::NetworkReachability real = engine::Reachability::status();
  EXPECT_TRUE(real == engine::NetworkReachability::NotReachable ||
              real == engine::NetworkReachability::ViaLocalAreaNetwork);
}

TEST(ReachabilityTest, DefaultRoutesAreFoundOnUsableInterfacesOnly) {
  const std::string header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
  struct Case {
    const char* name;
    std::string table;
    bool reachable;
  };
  // Flags are hexadecimal: 1 is up, 2 is gateway, 200 is reject. So 0003 is a usable gateway
  // route, 0002 lacks the up bit and 0201 is up but rejects. The loopback row fails on its
  // interface alone.
  const Case v4[] = {
      {"default via gateway", header + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", true},
      {"only a local subnet", header + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", false},
      {"default route down", header + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", false},
      {"default route rejects", header + "eth0\t00000000\t00000000\t0201\t0\t0\t0\t00000000\t0\t0\t0\n", false},
      {"default on loopback", header + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", false},
      {"empty table", header, false},
      {"nothing readable", "", false},
  };
  for (const Case& c : v4) EXPECT_EQ(engine::Reachability::hasDefaultRouteV4(c.table), c.reachable) << c.name;

  const std::string zero(32, '0');
  // This table has no header line. The hexadecimal prefix length follows the destination: 00 marks
  // a default route, 40 a 64-bit subnet. Flags 00200200 include the reject bit, 200.
  const Case v6[] = {
      {"default via router",
       zero + " 00 " + zero + " 00 fd000000000000000000000000000001 00000400 00000002 00000000 00000003     eth0\n",
       true},
      {"unreachable default on loopback",
       zero + " 00 " + zero + " 00 " + zero + " ffffffff 00000001 00000000 00200200       lo\n", false},
      {"link-local only",
       "fe800000000000000000000000000000 40 " + zero + " 00 " + zero + " 00000100 00000002 00000000 00000001 eth0\n",
       false},
  };
  for (const Case& c : v6) EXPECT_EQ(engine::Reachability::hasDefaultRouteV6(c.table), c.reachable) << c.name;
}

class ApplicationTest : public mechshift::testing::EngineTest {};

TEST_F(ApplicationTest, QuitEndsTheRunAfterTheFrame) {
  engine::Application::quit();
  EXPECT_TRUE(engine.quitRequested());
  long before = engine::Time::frameCount();
  // With quit already requested, none of the five frames runs, so the count stays as it was.
  frames(5);
  EXPECT_EQ(engine::Time::frameCount(), before);
}

}  // namespace
