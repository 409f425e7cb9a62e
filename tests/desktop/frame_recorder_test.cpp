// Frame-time figures and timed pictures of the window, without a window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/desktop/FrameRecorder.h"
#include "engine/platform/Bitmap.h"
#include "tests/support/TempDir.h"

namespace {

using mechshift::app::FrameRecorder;

// An even count takes the mean of the two middle values for the median, so 4 and 2 give 3, while
// the 99th percentile is a value from the list, here 4. The input need not be sorted, and an empty
// list gives zeros.
TEST(FrameRecorderTest, MedianAndNinetyNinthPercentile) {
  struct Case {
    std::vector<double> ms;
    double median, p99;
  } cases[] = {
      {{}, 0.0, 0.0},
      {{5.0}, 5.0, 5.0},
      {{4.0, 2.0}, 3.0, 4.0},
      // One slow frame in a hundred is the 99th percentile; two are not hidden by it.
      {std::vector<double>(99, 10.0), 10.0, 10.0},
  };
  for (const Case& c : cases) {
    auto stats = FrameRecorder::summarise(c.ms);
    EXPECT_DOUBLE_EQ(stats.median, c.median);
    EXPECT_DOUBLE_EQ(stats.p99, c.p99);
  }
  std::vector<double> spiky(98, 10.0);
  spiky.push_back(50.0);
  spiky.push_back(60.0);
  // Of 100 sorted values the 99th is 50; the 60 above it is left out.
  EXPECT_DOUBLE_EQ(FrameRecorder::summarise(spiky).p99, 50.0);
}

TEST(FrameRecorderTest, ShotsAreTakenOnceWhenDueAndTheLogHasOneFrameALine) {
  mechshift::testing::TempDir dir;
  auto late = dir.path() / "late.png", early = dir.path() / "early.png", log = dir.path() / "frames.txt";
  int captures = 0;
  auto capture = [&] {
    ++captures;
    return engine::Bitmap(4, 2);
  };
  {
    // The later shot is listed first, so due times must decide, not list order. The scope ends the
    // recorder before its files are read back.
    FrameRecorder recorder({{2.0, late.string()}, {1.0, early.string()}}, log.string());
    recorder.recordFrame(0.016);
    recorder.takeDueShots(0.5, capture);
    EXPECT_EQ(captures, 0);
    recorder.recordFrame(0.020);
    recorder.takeDueShots(1.2, capture);
    EXPECT_TRUE(std::filesystem::exists(early));
    EXPECT_FALSE(std::filesystem::exists(late));
    // The early shot is still past its time here, but it was already taken, so nothing is captured
    // again.
    recorder.takeDueShots(1.3, capture);
    EXPECT_EQ(captures, 1);
    recorder.takeDueShots(5.0, capture);
    EXPECT_FALSE(recorder.shotsPending());
  }
  EXPECT_EQ(captures, 2);
  std::ifstream in(late, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  auto picture = engine::Bitmap::decode(bytes);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 4);
  std::ifstream lines(log);
  // Frame times go in as seconds and are logged in milliseconds: 0.016 reads back as 16.
  double a = 0, b = 0;
  lines >> a >> b;
  EXPECT_DOUBLE_EQ(a, 16.0);
  EXPECT_DOUBLE_EQ(b, 20.0);
}

}  // namespace
