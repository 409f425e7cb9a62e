// The faults found by probing the game with hostile input, each run again in the real binary.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/reliability/Harness.h"
#include "tests/support/TempDir.h"

namespace mechshift::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs the game binary headless on a data directory inside a scratch directory that is new for
// each test. The tests write their input files there, start the game through game() and judge it
// by exit code, output and the files left; the last one runs the save tool instead.
class Reproduction : public ::testing::Test {
 protected:
  GameRun game(std::vector<std::string> args, const std::vector<std::string>& environment = {}) {
    args.insert(args.begin(), {"--headless", "--data-dir", (scratch / "data").string()});
    return runBinary(MECHSHIFT_BIN, args, scratch.path(), environment);
  }
  TempDir scratch;
};

TEST_F(Reproduction, TimesBeyondTheLongestRunAreRefusedWithTheirPlace) {
  const GameRun seconds = game({"--seconds", "1e20"});
  EXPECT_EQ(seconds.exitCode, 2);
  EXPECT_NE(seconds.err.find("--seconds needs at most 10000000 seconds"), std::string::npos) << seconds.err;
  std::ofstream(scratch / "far.txt") << "1 press Jump\n1e9 press Jump\n";
  const GameRun replay = game({"--replay", (scratch / "far.txt").string()});
  EXPECT_EQ(replay.exitCode, 2);
  EXPECT_NE(replay.err.find((scratch / "far.txt").string() + ":2: time is beyond the longest run"), std::string::npos)
      << replay.err;
}

TEST_F(Reproduction, ReplaysThatAreNoSmallRegularFilesAreRefusedAtOnce) {
  // /dev/zero never ends, so a game that tried to read it whole would not come back.
  for (const char* path : {"/dev/zero", "/proc/self/mem"}) {
    const auto started = std::chrono::steady_clock::now();
    const GameRun run = game({"--replay", path});
    EXPECT_EQ(run.exitCode, 2) << path;
    EXPECT_NE(run.err.find("cannot read replay file"), std::string::npos) << run.err;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s) << path;
  }
}

TEST_F(Reproduction, AReportOnStandardOutputIsPrintedNotReplaced) {
  // Through a link (/dev/stdout -> /proc/self/fd/1), the way a user names it.
  const GameRun run = game({"--frames", "2", "--report", "/dev/stdout"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Parsing the whole output also proves that nothing but the report was printed there.
  EXPECT_EQ(nlohmann::json::parse(run.out)["frame"], 2);
  // A report written to a temporary and renamed over its target would have put a regular file in
  // place of this link.
  EXPECT_TRUE(fs::is_symlink("/dev/stdout"));
}

TEST_F(Reproduction, AHeadlessRunLogsALinkInsteadOfStartingABrowser) {
  // A stand-in browser that would leave a mark if it were started.
  const fs::path bin = scratch / "bin";
  fs::create_directories(bin);
  // The mark goes next to the script itself, whatever directory the game runs in.
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n";
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  std::ofstream(scratch / "more.txt") << "2.0 click UIManager/MainMenu/btnMore\n";
  const GameRun run = game({"--replay", (scratch / "more.txt").string(), "--seconds", "3", "--log",
                            (scratch / "log.txt").string()},
                           {"PATH=" + bin.string() + ":/usr/bin:/bin"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // A browser started in the background could leave its mark after the game has ended, so the
  // check waits a moment.
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(fs::exists(bin / "started"));
  // Shows that the click did reach the link; without it a missing mark could just mean that the
  // button was never hit.
  EXPECT_NE(readFile(scratch / "log.txt").find("debug Headless run, not opening http"), std::string::npos)
      << readFile(scratch / "log.txt");
}

TEST_F(Reproduction, TheSaveToolRoundTripsNanStaminaAndLeavesDevicesAlone) {
  const fs::path file = scratch / "player.dat";
  // JSON has no NaN number, so the stamina travels as a string, which also compares equal to
  // itself below.
  const std::string nan = R"({"class":"PlayerData","level":3,"health":40,"xp":10,"stamina":"NaN"})";
  std::ofstream(scratch / "nan.json") << nan;
  // runBinary has no standard input of its own, so the shell hands the file over.
  ASSERT_EQ(runBinary("/bin/sh", {"-c", std::string(MECHSHIFT_SAVE_BIN) + " write '" + file.string() + "' < '" +
                                            (scratch / "nan.json").string() + "'"},
                      scratch.path())
                .exitCode,
            0);
  const GameRun shown = runBinary(MECHSHIFT_SAVE_BIN, {"show", file.string()}, scratch.path());
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  // Compares parsed values, so spacing and key order do not matter.
  EXPECT_EQ(nlohmann::json::parse(shown.out), nlohmann::json::parse(nan));
  const GameRun device = runBinary("/bin/sh", {"-c", std::string(MECHSHIFT_SAVE_BIN) + " write /dev/null < '" +
                                                         (scratch / "nan.json").string() + "'"},
                                   scratch.path());
  EXPECT_EQ(device.exitCode, 1);
  EXPECT_NE(device.err.find("/dev/null is not a regular file"), std::string::npos) << device.err;
  // Even after a refusal the device must still be a device, not a regular file put in its place.
  EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
}

}  // namespace
}  // namespace mechshift::testing
