// The mechshift binary's headless runner, driven as a user or a script would drive it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using mechshift::testing::GameRun;
using mechshift::testing::lineCount;
using mechshift::testing::readFile;
using mechshift::testing::TempDir;
using mechshift::testing::writeFile;

// Drives the binary through its command-line options and checks what a calling script depends on:
// the exit code, the number of lines on stderr, the report and the files left behind. A test
// prepares its input under tmp, calls run, then reads the result with readReport or straight from
// disk. Runs that name the same report path overwrite it, so a report has to be read before the
// next run. Tests of persistence reuse data() on purpose, while the determinism test gives its two
// runs separate directories.
class Runner : public ::testing::Test {
 protected:
  fs::path data() const { return tmp / "data"; }
  fs::path report() const { return tmp / "report.json"; }
  GameRun run(const std::vector<std::string>& args) {
    return mechshift::testing::runBinary(MECHSHIFT_BIN, args, scratch.path());
  }
  nlohmann::json readReport() const { return nlohmann::json::parse(readFile(report())); }

  TempDir tmp;
  // Kept apart from tmp because one test counts the entries there and expects 2, the data
  // directory and the report.
  TempDir scratch;
};

TEST_F(Runner, TenHeadlessFramesLeaveAReport) {
  auto r = run({"--headless", "--frames", "10", "--data-dir", data().string(), "--report", report().string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  auto json = readReport();
  EXPECT_EQ(json["activeScene"], "Start");
  EXPECT_EQ(json["frame"], 10);
  EXPECT_EQ(json["timeScale"], 1.0);
  EXPECT_TRUE(json["prefs"].is_object());
  EXPECT_TRUE(fs::exists(data() / "prefs.sqlite"));
  // Only the report itself is left beside it: it was written through a temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 2);
}

TEST_F(Runner, SecondsCountFixedFramesAndSceneIsChosenByName) {
  auto r = run({"--headless", "--seconds", "0.5", "--scene", "Start", "--data-dir", data().string(), "--report",
                report().string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The fixed step is a sixtieth of a second, so 0.5 s makes 30 frames.
  EXPECT_EQ(readReport()["frame"], 30);
}

TEST_F(Runner, AHeadlessFrameLogHoldsEachFramesCpuTime) {
  const fs::path log = tmp / "frames.txt";
  auto r = run({"--headless", "--frames", "30", "--scene", "MainScene", "--pref", "Tutorial=1", "--data-dir",
                data().string(), "--frame-log", log.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::istringstream lines(readFile(log));
  int frames = 0;
  double total = 0.0;
  // Expects one number per line. The count rises after a line has been parsed, so a final newline
  // adds nothing, and a blank or non-numeric line makes stod throw and fails the test.
  for (std::string line; std::getline(lines, line); ++frames) {
    const double ms = std::stod(line);
    EXPECT_GE(ms, 0.0) << line;
    total += ms;
  }
  EXPECT_EQ(frames, 30);
  // The level's first frames do real work (its navigation mesh is built on the first), so the sum is no
  // clock that stood still.
  EXPECT_GT(total, 0.01);
}

TEST_F(Runner, PrefsFromTheCommandLineAreReportedTypedAndPersist) {
  // The four values cover the typing of KEY=VALUE text: an integer, a fraction, a text with a
  // space, and "007x", which starts with digits yet must stay a string.
  auto r = run({"--headless", "--frames", "2", "--data-dir", data().string(), "--report", report().string(), "--pref",
                "Score=250", "--pref", "Volume=0.1", "--pref", "PlayerName=Ann Lee", "--pref", "Code=007x"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto prefs = readReport()["prefs"];
  EXPECT_EQ(prefs["Score"], 250);
  // The comparison above would also accept 250.0, so the integer type needs its own check.
  EXPECT_TRUE(prefs["Score"].is_number_integer());
  EXPECT_EQ(prefs["Volume"], 0.1);
  EXPECT_EQ(prefs["PlayerName"], "Ann Lee");
  EXPECT_EQ(prefs["Code"], "007x");

  // Only Score is given this time. Volume and PlayerName can then reach the second report only
  // through the store in the shared data directory.
  r = run({"--headless", "--frames", "2", "--data-dir", data().string(), "--report", report().string(), "--pref",
           "Score=3"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  prefs = readReport()["prefs"];
  EXPECT_EQ(prefs["Score"], 3);
  EXPECT_EQ(prefs["Volume"], 0.1);
  EXPECT_EQ(prefs["PlayerName"], "Ann Lee");
}

TEST_F(Runner, BadInputStopsWithOneLineAndWritesNothing) {
  // The fault is in the third line, where "jump" stands in place of a command such as "press". The
  // header comment counts as a line, hence the ":3:" expected below.
  writeFile(tmp / "bad-replay.txt", "# header\n0.5 press Jump\n1.0 jump Jump\n");
  // A plain file where a parent directory is needed, so no data directory can be created beneath
  // it.
  writeFile(tmp / "a-file", "not a directory");
  struct Case {
    std::vector<std::string> args;
    std::string mentions;
  };
  // Shared by most cases and never created beforehand. If one run made it, the existence check
  // would fail there and in the cases after it.
  const std::string newData = (tmp / "new-data").string();
  const std::vector<Case> cases = {
      {{"--headless", "--bogus", "--data-dir", newData}, "--bogus"},
      {{"--headless", "--data-dir", newData, "--frames"}, "--frames"},
      {{"--headless", "--data-dir", newData, "--replay", (tmp / "bad-replay.txt").string()}, "bad-replay.txt:3:"},
      {{"--headless", "--data-dir", newData, "--replay", (tmp / "missing.txt").string()}, "missing.txt"},
      {{"--headless", "--data-dir", (tmp / "a-file" / "data").string()}, "data directory"},
      {{"--headless", "--data-dir", newData, "--scene", "Nowhere"}, "Nowhere"},
      {{"--data-dir", newData, "--bogus"}, "--bogus"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    // The comma joins both pushes into one loop body. The option's name also becomes the file
    // name, giving "--report.out" and "--log.out" under tmp. In the case that ends in --frames,
    // the appended --report lands where the number belongs, and the message must still name
    // --frames.
    for (const char* extra : {"--report", "--log"}) args.push_back(extra), args.push_back((tmp / extra).string() + ".out");
    SCOPED_TRACE(testing::PrintToString(args));
    auto r = run(args);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(lineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(newData));
    EXPECT_FALSE(fs::exists(tmp / "--report.out"));
    EXPECT_FALSE(fs::exists(tmp / "--log.out"));
  }
}

TEST_F(Runner, AnUnwritableDataDirectoryIsRefusedBeforeItsStoreIsTouched) {
  if (geteuid() == 0) GTEST_SKIP() << "permission bits do not bind root";
  fs::create_directories(data());
  // Read and execute without write: the directory can be listed and entered, but nothing can be
  // created in it.
  fs::permissions(data(), fs::perms::owner_read | fs::perms::owner_exec);
  auto r = run({"--headless", "--frames", "1", "--data-dir", data().string(), "--report", report().string()});
  // Restored before the checks, so the directory is ordinary again even when one of them fails.
  fs::permissions(data(), fs::perms::owner_all);
  EXPECT_NE(r.exitCode, 0);
  EXPECT_EQ(lineCount(r.err), 1) << r.err;
  // Empty means that neither a store nor a leftover temporary file was put there.
  EXPECT_TRUE(fs::is_empty(data()));
  EXPECT_FALSE(fs::exists(report()));
}

TEST_F(Runner, ADamagedPreferenceStoreIsMovedAsideAndTheGameStartsOnDefaults) {
  fs::create_directories(data());
  // A run of x lacks the header that an SQLite database starts with, so the file cannot be opened
  // as a store.
  writeFile(data() / "prefs.sqlite", std::string(4096, 'x'));
  fs::path log = tmp / "log.txt";
  auto r = run({"--headless", "--frames", "2", "--data-dir", data().string(), "--report", report().string(), "--log",
                log.string(), "--pref", "Score=9"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(readFile(log).find("warning Preference store "), std::string::npos) << readFile(log);
  EXPECT_TRUE(fs::exists(data() / "prefs.sqlite.damaged-1"));
  // Compares the whole object: Score from the command line is the only preference reported, with
  // nothing else beside it.
  EXPECT_EQ(readReport()["prefs"], (nlohmann::json{{"Score", 9}}));
}

TEST_F(Runner, SameReplaySeedAndDataGiveTheSameReportByte) {
  writeFile(tmp / "replay.txt",
            "0.1 press Jump\n"
            "0.2 hold Sprint 0.3\n"
            "0.3 axis Vertical 1.0 0.2\n"
            "0.4 key K 0.1\n"
            "0.5 click MainMenu/btnPlay   # not in the first scene: a warning\n");
  std::string reports[2];
  for (int i = 0; i < 2; ++i) {
    // Separate directories, so preferences saved by the first run cannot influence the second.
    fs::path dataDir = tmp / ("data" + std::to_string(i));
    fs::path log = tmp / ("log" + std::to_string(i) + ".txt");
    // The report path is the same for both runs, so no difference in the reports could come from
    // it.
    auto r = run({"--headless", "--data-dir", dataDir.string(), "--replay", (tmp / "replay.txt").string(), "--seed",
                  "7", "--report", report().string(), "--log", log.string(), "--pref", "CurrentLevel=2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Taken into memory now, because the second run writes to the same file.
    reports[i] = readFile(report());
    EXPECT_NE(readFile(log).find("warning Replay line 5: click target 'MainMenu/btnPlay'"), std::string::npos)
        << readFile(log);
  }
  EXPECT_EQ(reports[0], reports[1]);
  // Without --frames or --seconds a run lasts the default ten seconds.
  EXPECT_EQ(nlohmann::json::parse(reports[0])["frame"], 600);
}

TEST_F(Runner, WithoutAWindowItSaysItRunsHeadlessAndStillWorks) {
  // A video driver that does not exist stands for a machine without a display.
  auto r = mechshift::testing::runBinary(MECHSHIFT_BIN,
                                         {"--frames", "3", "--data-dir", data().string(), "--report", report().string()},
                                         scratch.path(), {"SDL_VIDEODRIVER=none"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(lineCount(r.err), 1) << r.err;
  EXPECT_NE(r.err.find("headless"), std::string::npos);
  // The frame limit still holds after the fallback to headless.
  EXPECT_EQ(readReport()["frame"], 3);
}

TEST_F(Runner, HelpPrintsTheOptions) {
  auto r = run({"--help"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("--pref KEY=VALUE"), std::string::npos);
  EXPECT_EQ(r.err, "");
}

}  // namespace
