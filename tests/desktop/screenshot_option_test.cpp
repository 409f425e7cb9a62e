// The game binary in a window writes the pictures --screenshot asks for and one frame time a line to
// --frame-log; a malformed --screenshot stops it before it starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/platform/Bitmap.h"
#include "tests/desktop/VirtualDisplay.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using mechshift::testing::runBinary;

const std::string kGame = std::string(MECHSHIFT_BINARY_DIR) + "/app/mechshift";

TEST(ScreenshotOptionTest, PicturesAreTakenInOrderAndEveryFrameIsLogged) {
  std::string why;
  if (!mechshift::testing::VirtualDisplay::ensure(&why)) GTEST_SKIP() << "no display: " << why;
  mechshift::testing::TempDir dir;
  fs::path late = dir.path() / "late.png", early = dir.path() / "early.png", log = dir.path() / "frames.txt";
  auto run = runBinary(kGame,
                       {"--data-dir", (dir.path() / "data").string(), "--scene", "MainMenu", "--seconds", "2.5",
                        "--screenshot", "2:" + late.string(), "--screenshot", "0.5:" + early.string(), "--frame-log",
                        log.string()},
                       dir.path(),
                       // The session bus and GL driver keep allocations for the life of a window process that
                       // the leak checker of a sanitizer build would report; the headless runs check our own.
                       {"ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const fs::path& file : {early, late}) {
    SCOPED_TRACE(file.filename().string());
    std::string bytes = mechshift::testing::readFile(file);
    auto picture = engine::Bitmap::decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 1280);
    EXPECT_EQ(picture->height(), 720);
    // The menu is there: its title is drawn in white somewhere in the top quarter.
    int white = 0;
    for (int y = 0; y < 180; ++y)
      for (int x = 0; x < picture->width(); ++x) {
        auto p = picture->pixel(x, y);
        white += p.r > 230 && p.g > 230 && p.b > 230;
      }
    EXPECT_GT(white, 500);
  }
  std::istringstream lines(mechshift::testing::readFile(log));
  double ms = 0.0, total = 0.0;
  int count = 0;
  while (lines >> ms) {
    EXPECT_GT(ms, 0.0);
    total += ms;
    ++count;
  }
  EXPECT_GT(count, 10);
  // The frames add up to the time played, give or take the first one.
  EXPECT_NEAR(total / 1000.0, 2.5, 0.5);
}

TEST(ScreenshotOptionTest, AMalformedRequestIsRefusedBeforeTheGameStarts) {
  mechshift::testing::TempDir dir;
  for (const char* bad : {"nope", "2:", "-1:x.png", "abc:x.png"}) {
    SCOPED_TRACE(bad);
    auto run = runBinary(kGame, {"--headless", "--data-dir", (dir.path() / "data").string(), "--screenshot", bad}, dir.path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--screenshot"), std::string::npos) << run.err;
  }
}

}  // namespace
