// The level table file as outside input: numbers that do not fit are refused per level, never converted.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "game/scenes/LevelTable.h"
#include "tests/support/TempDir.h"

namespace {

TEST(LevelTable, NumbersOutOfRangeLeaveTheirLevelEmptyWithAWarning) {
  mechshift::testing::TempDir dir;
  // The unnamed stream is destroyed at the end of this statement, which closes the file before it
  // is loaded.
  std::ofstream(dir / "levels.json") << R"([
    {"desc": "ok", "playerNo": 1, "targets": {"robots": 2}, "start": {"position": [1, 2, 3], "yaw": 90}},
    {"desc": "huge form", "playerNo": 7.2e109},
    {"desc": "wide target", "targets": {"cars": 99999999999}},
    {"desc": "far start", "start": {"position": [1e300, 0, 0]}},
    {"desc": "wild heading", "start": {"yaw": -1e300}},
    {"desc": "text form", "playerNo": "1"}
  ])";
  // Has to exist before the load, or the warnings would go by unrecorded.
  engine::LogCapture log;
  const auto levels = mechshift::loadLevelTable(dir / "levels.json", 3);
  // Refused levels keep their place in the list, so the numbers of later levels do not shift.
  ASSERT_EQ(levels.size(), 6u);
  EXPECT_EQ(levels[0].desc, "ok");
  EXPECT_EQ(levels[0].playerNo, 1);
  EXPECT_EQ(levels[0].robots, 2);
  EXPECT_EQ(levels[0].yaw, 90.0f);
  // Index 1 is reported as "Level 2 of". The empty desc shows that one bad number discards the
  // whole entry, its good fields included.
  for (std::size_t i = 1; i < levels.size(); ++i) {
    EXPECT_EQ(levels[i].desc, "") << i;
    EXPECT_TRUE(log.containsPrefix("Level " + std::to_string(i + 1) + " of ")) << i;
  }
}

}  // namespace
