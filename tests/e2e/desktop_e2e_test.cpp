// What a new player meets on the command line: a machine without a screen, a damaged save, finding the
// names a replay can click, the version.
#include <gtest/gtest.h>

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

// Starts the built game as a child process and judges it from outside, by its exit code, its two
// output streams and the files it leaves. Tests go through run, which passes on arguments and
// NAME=value environment entries. What the game is told to write goes under tmp or a directory
// local to the test, while scratch serves only the launch. GoogleTest builds a new fixture per
// test, but runs inside one test that use data() share a directory, so preferences stored by one
// are still there for the next.
class FirstPlay : public ::testing::Test {
 protected:
  GameRun run(const std::vector<std::string>& args, const std::vector<std::string>& environment = {}) {
    return mechshift::testing::runBinary(MECHSHIFT_BIN, args, scratch.path(), environment);
  }
  // Only names the path and creates nothing, so a test can ask afterwards whether the game made
  // the directory.
  fs::path data() const { return tmp / "data"; }
  fs::path report() const { return tmp / "report.json"; }

  TempDir tmp;
  TempDir scratch;
};

TEST_F(FirstPlay, DriversThatShowNothingAreNoScreenSoTheGamePlaysHeadlessToItsLimit) {
  for (const char* driver : {"offscreen", "dummy"}) {
    SCOPED_TRACE(driver);
    // There is no --headless here: the fallback has to come from the driver alone.
    auto r = run({"--seconds", "0.5", "--data-dir", data().string(), "--report", report().string()},
                 {std::string("SDL_VIDEODRIVER=") + driver});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // With exactly one line on stderr, the two searches below must both match in that same line.
    EXPECT_EQ(lineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("headless"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(driver), std::string::npos) << r.err;
    // Half a second at 60 fixed frames per second is 30 frames.
    EXPECT_EQ(nlohmann::json::parse(readFile(report()))["frame"], 30);
  }
}

TEST_F(FirstPlay, DamagedFilesAreOneWarningLineEachOnStderr) {
  struct Case {
    const char* file;
    const char* scene;
    const char* mentions;
    const char* pref;
  };
  // Past the first visit of level selection, which writes fresh progress without reading any.
  for (const Case& c : {Case{"LevelData.dat", "LevelSelection", "LevelData.dat is damaged", "AllLevelsOpened=1"},
                        Case{"prefs.sqlite", "Start", "Preference store", "Score=0"}}) {
    SCOPED_TRACE(c.file);
    // A directory per case keeps the two damaged files apart; together they could give two
    // warnings and break the count of one.
    TempDir dir;
    writeFile(dir / c.file, "this is no save of ours");
    auto r = run({"--headless", "--frames", "5", "--scene", c.scene, "--pref", c.pref, "--data-dir", dir.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(lineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("warning"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
  }
}

TEST_F(FirstPlay, ListedTargetsAreWhatAReplayClicks) {
  auto listed = run({"--headless", "--seconds", "2", "--list-targets", "--data-dir", data().string()});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  // The leading space ends the time column, and the newline rules out a longer target name that
  // merely starts with btnPlay.
  const std::string line = " click UIManager/MainMenu/btnPlay\n";
  std::size_t at = listed.out.find(line);
  ASSERT_NE(at, std::string::npos) << listed.out;
  // Cuts out the text between the previous newline and the match. With that newline at 11 and the
  // match at 15, it takes 3 characters from 12. If the match is on the first line, rfind gives
  // npos, npos + 1 wraps to 0 and the length comes out as at, so no special case is needed.
  std::string time = listed.out.substr(listed.out.rfind('\n', at) + 1, at - listed.out.rfind('\n', at) - 1);

  // The listed line, pasted into a replay as it stands, plays the button.
  writeFile(tmp / "play.txt", time + line);
  auto played = run({"--headless", "--seconds", "3", "--replay", (tmp / "play.txt").string(), "--data-dir",
                     data().string(), "--report", report().string()});
  ASSERT_EQ(played.exitCode, 0) << played.err;
  EXPECT_EQ(played.err, "");
  EXPECT_EQ(nlohmann::json::parse(readFile(report()))["activeScene"], "LevelSelection");
}

TEST_F(FirstPlay, SettingsOutOfRangeAreClampedAndUnknownLanguagesFallBackToEnglishWithOneLine) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
    // Null when the case has no stored preference to compare, as with --lang, where only the
    // message is checked.
    const char* key;
    nlohmann::json stored;
  };
  // The expected values are the ends of the ranges: 99.0 comes down to 3.0, -4 comes up to 0, and
  // 12.5 comes down to 0.0, the upper end for Music.
  const std::vector<Case> cases = {
      {{"--pref", "CameraSensitivity=99.0"}, "CameraSensitivity", "CameraSensitivity", 3.0},
      {{"--pref", "ShadowDetail=-4"}, "ShadowDetail", "ShadowDetail", 0},
      {{"--pref", "Music=12.5"}, "Music", "Music", 0.0},
      {{"--pref", "Language=tlh"}, "tlh", "Language", "en"},
      {{"--lang", "xx"}, "xx", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mentions);
    // Preferences persist in the data directory, so a shared one would carry a case's value into
    // the next.
    TempDir dir;
    std::vector<std::string> args = {"--headless", "--frames", "2", "--data-dir", dir.path().string(), "--report",
                                     (dir / "report.json").string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(lineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    if (c.key) {
      // A key absent from the report reads as null and fails the comparison. Numbers compare by
      // value, so 0 and 0.0 count as equal and the stored type is not checked.
      EXPECT_EQ(nlohmann::json::parse(readFile(dir / "report.json"))["prefs"][c.key], c.stored);
    }
  }
}

TEST_F(FirstPlay, TheAnalyticsFileIsChosenByTheSettingOrTheCommandLine) {
  auto byOption = run({"--headless", "--seconds", "1", "--data-dir", data().string(), "--analytics-file", "run.jsonl"});
  ASSERT_EQ(byOption.exitCode, 0) << byOption.err;
  EXPECT_NE(readFile(data() / "run.jsonl").find("game_start"), std::string::npos);

  // A second directory, so the event found below can only come from the run that used the setting.
  TempDir other;
  auto bySetting = run({"--headless", "--seconds", "1", "--data-dir", other.path().string(), "--pref",
                        "AnalyticsFile=events.jsonl"});
  ASSERT_EQ(bySetting.exitCode, 0) << bySetting.err;
  EXPECT_NE(readFile(other / "events.jsonl").find("game_start"), std::string::npos);

  // The option names a file of the data directory, nothing outside it: a path is reduced to its name.
  auto outside = run({"--headless", "--seconds", "1", "--data-dir", data().string(), "--analytics-file", "../x"});
  ASSERT_EQ(outside.exitCode, 0) << outside.err;
  // Joined to the data directory unchanged, "../x" would be x directly under tmp; both places are
  // checked.
  EXPECT_TRUE(fs::exists(data() / "x"));
  EXPECT_FALSE(fs::exists(tmp / "x"));
}

TEST_F(FirstPlay, VersionAndMissingContent) {
  auto version = run({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_TRUE(version.out.starts_with("mechshift ")) << version.out;
  EXPECT_EQ(version.err, "");

  auto missing = run({"--headless", "--frames", "1", "--data-dir", data().string()},
                     {"MECHSHIFT_CONTENT_DIR=" + (tmp / "nowhere").string()});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(lineCount(missing.err), 1) << missing.err;
  EXPECT_NE(missing.err.find("nowhere"), std::string::npos) << missing.err;
  // The version run was given no data directory, so this shows that the failed run stopped before
  // creating one.
  EXPECT_FALSE(fs::exists(data()));
}

}  // namespace
