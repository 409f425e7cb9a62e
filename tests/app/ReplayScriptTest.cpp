/*
 * Checks how replay text becomes an ordered list of steps, and which text and files are refused.
 * The parse tests work on literals, while the load tests write files into a temporary directory. A
 * refusal has to be a ReplayError, and for a malformed line it starts with the source name and
 * line number. The closing checks turn times into frame counts through ReplayPlayer, where neither
 * the longest allowed time nor one far out of range may overflow.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "app/replay/ReplayPlayer.h"
#include "app/replay/ReplayScript.h"
#include "tests/support/TempDir.h"

namespace mechshift::app {
namespace {

using Action = ReplayStep::Action;

TEST(ReplayScript, ParsesEveryActionCommentsAndBlankLines) {
  auto script = ReplayScript::parse(
      "# warm-up\n"
      "\n"
      "0.5  click MainMenu/btnPlay      # the play button\n"
      "2.0\tpress Jump\r\n"
      "2.0  hold Sprint 2.5\n"
      "3  axis Vertical -1.0 1.5\n"
      "4.0  key K 0.2\n"
      "5 click Level Button 3\n"
      "6 hold Aim Shoulder 0.5\n"
      "6 axis Mouse X 0.3 0.1\n"
      "9 end\n"
      "7 end\n");
  const auto& s = script.steps();
  // Ten of the twelve lines are steps; the comment and the blank line give none, but they still
  // count for the line numbers.
  ASSERT_EQ(s.size(), 10u);
  EXPECT_EQ(s[0].action, Action::Click);
  EXPECT_EQ(s[0].target, "MainMenu/btnPlay");
  EXPECT_DOUBLE_EQ(s[0].time, 0.5);
  EXPECT_EQ(s[0].line, 3);
  EXPECT_EQ(s[1].action, Action::Press);
  // Neither the tab before the action nor the carriage return after the name ends up in the
  // target.
  EXPECT_EQ(s[1].target, "Jump");
  EXPECT_EQ(s[2].action, Action::Hold);
  EXPECT_DOUBLE_EQ(s[2].duration, 2.5);
  EXPECT_EQ(s[3].action, Action::Axis);
  EXPECT_EQ(s[3].target, "Vertical");
  EXPECT_FLOAT_EQ(s[3].value, -1.0f);
  EXPECT_DOUBLE_EQ(s[3].duration, 1.5);
  EXPECT_EQ(s[4].action, Action::Key);
  EXPECT_EQ(s[4].target, "K");
  EXPECT_EQ(s[4].key, engine::KeyCode::K);
  // A click takes no numbers, so the 3 belongs to the name.
  EXPECT_EQ(s[5].target, "Level Button 3");
  // Button and axis names may hold spaces; the numbers are the last words.
  EXPECT_EQ(s[6].target, "Aim Shoulder");
  EXPECT_DOUBLE_EQ(s[6].duration, 0.5);
  EXPECT_EQ(s[7].target, "Mouse X");
  EXPECT_FLOAT_EQ(s[7].value, 0.3f);
  EXPECT_EQ(s[8].action, Action::End);
  // The earliest end counts: 7, though 9 comes first in the text.
  EXPECT_EQ(script.endTime(), 7.0);
}

TEST(ReplayScript, KeepsTimeOrderAndFileOrderForTies) {
  auto script = ReplayScript::parse("3 press A\n1 press B\n3 press C\n1 hold D 9\n");
  std::string order;
  for (const auto& s : script.steps()) order += s.target;
  // Sorting by time gives B and D at 1, then A and C at 3; within a tie the file order stays.
  EXPECT_EQ(order, "BDAC");
}

TEST(ReplayScript, EmptyScriptHasNoSteps) {
  auto script = ReplayScript::parse("# nothing\n\n   \n");
  EXPECT_TRUE(script.empty());
}

TEST(ReplayScript, MalformedLinesNameTheirLineNumber) {
  struct Case {
    const char* text;
    const char* message;
  };
  // 1e400 does not fit in a double and nan is no usable time, so both are refused as numbers and
  // not by the range check. The upper limit applies to start times and durations alike.
  const Case cases[] = {
      {"0 press A\nfoo press B\n", "r.txt:2: time is not a number: 'foo'"},
      {"# c\n\n-1 press A\n", "r.txt:3: time cannot be negative"},
      {"1 jump A\n", "r.txt:1: unknown action 'jump'"},
      {"1\n", "r.txt:1: expected a time and an action"},
      {"1 click\n", "r.txt:1: expected 'TIME click TARGET'"},
      {"1 press\n", "r.txt:1: expected 'TIME press BUTTON'"},
      {"1 end now\n", "r.txt:1: expected 'TIME end'"},
      {"1 hold A\n", "r.txt:1: expected 'TIME hold BUTTON SECONDS'"},
      {"1 hold A 0\n", "r.txt:1: duration must be more than 0"},
      {"1 hold A x\n", "r.txt:1: duration is not a number"},
      {"1 axis V 1.0\n", "r.txt:1: expected 'TIME axis AXIS VALUE SECONDS'"},
      {"1 axis V up 1\n", "r.txt:1: axis value is not a number"},
      {"1 key K\n", "r.txt:1: expected 'TIME key KEY SECONDS'"},
      {"1 key K -2\n", "r.txt:1: duration cannot be negative"},
      {"1 key Kay 1\n", "r.txt:1: unknown key 'Kay'"},
      {"1 key None 1\n", "r.txt:1: unknown key 'None'"},
      {"1e400 press A\n", "r.txt:1: time is not a number"},
      {"nan press A\n", "r.txt:1: time is not a number"},
      {"0 press A\n1e20 press A\n", "r.txt:2: time is beyond the longest run (10000000 s)"},
      {"10000000.5 press A\n", "r.txt:1: time is beyond the longest run"},
      {"1 hold A 9e15\n", "r.txt:1: duration is beyond the longest run"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ReplayScript::parse(c.text, "r.txt");
      ADD_FAILURE() << "accepted";
    } catch (const ReplayError& e) {
      // rfind from position 0 matches only at the start, so file name and line must come first,
      // while the message may go on after the expected part.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

TEST(ReplayScript, LoadReadsAFileAndRefusesMissingOnes) {
  testing::TempDir dir;
  const auto& tmp = dir.path();
  // The temporary stream is destroyed at the end of the statement, which closes the file before
  // load() opens it.
  std::ofstream(tmp / "ok.txt") << "1 press Jump\n";
  EXPECT_EQ(ReplayScript::load((tmp / "ok.txt").string()).steps().size(), 1u);
  EXPECT_THROW(ReplayScript::load((tmp / "missing.txt").string()), ReplayError);
  EXPECT_THROW(ReplayScript::load(tmp.string()), ReplayError);
  std::ofstream(tmp / "bad.txt") << "1 press Jump\n2 wiggle\n";
  try {
    ReplayScript::load((tmp / "bad.txt").string());
    ADD_FAILURE();
  } catch (const ReplayError& e) {
    EXPECT_NE(std::string(e.what()).find("bad.txt:2:"), std::string::npos) << e.what();
  }
}

TEST(ReplayScript, OnlySmallRegularFilesAreRead) {
  testing::TempDir dir;
  // Opening a FIFO for reading normally waits until a writer appears, and none does here, so
  // load() must refuse it without waiting.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  {
    std::ofstream big(dir / "big.txt");
    big << "1 press Jump\n";
    // Grows the file to one byte past the limit without writing that much text. The end of the
    // block closes the stream before load() sees the file.
    std::filesystem::resize_file(dir / "big.txt", ReplayScript::kMaxFileBytes + 1);
  }
  const std::pair<std::string, std::string> refused[] = {
      {(dir / "fifo").string(), "is not a regular file"},
      {"/dev/zero", "is not a regular file"},
      {"/proc/self/mem", "cannot read"},
      {(dir / "big.txt").string(), "more than the 16777216 bytes"},
  };
  // Covers all four refusals together, so none may spend long reading; /dev/zero never comes to an
  // end.
  const auto started = std::chrono::steady_clock::now();
  for (const auto& [path, reason] : refused) {
    try {
      ReplayScript::load(path);
      ADD_FAILURE() << path << " accepted";
    } catch (const ReplayError& e) {
      EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
    }
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << "nothing waits on a FIFO";
  // The longest time allowed is still a replay: its frames count without overflow.
  const ReplayPlayer longest(ReplayScript::parse("10000000 hold A 10000000\n"), 1.0f / 60.0f);
  // About 1.2e9 frames; the run's frame step is a float, so not exactly.
  EXPECT_NEAR(static_cast<double>(longest.lastFrame()), 1.2e9, 100.0);
}

TEST(ReplayPlayer, FrameCountsStayInRangeForAnyTime) {
  const double step = 1.0 / 60.0;
  EXPECT_EQ(ReplayPlayer::framesFor(0.5, step), 30);
  EXPECT_EQ(ReplayPlayer::framesFor(0.0, step), 0);
  // A time that is negative or not a number counts as no frames at all.
  EXPECT_EQ(ReplayPlayer::framesFor(-3.0, step), 0);
  EXPECT_EQ(ReplayPlayer::framesFor(std::nan(""), step), 0);
  // 1e20 s would be 6e21 frames, more than a 64-bit integer holds, so the count stops at
  // kMaxFrames.
  EXPECT_EQ(ReplayPlayer::framesFor(1e20, step), ReplayPlayer::kMaxFrames);
  EXPECT_EQ(ReplayPlayer::framesFor(std::numeric_limits<double>::infinity(), step), ReplayPlayer::kMaxFrames);
}

}  // namespace
}  // namespace mechshift::app
