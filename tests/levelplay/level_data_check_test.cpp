/*
 * Runs checkLevelData on the shipped content and on small level and layout files written to a
 * temporary directory. The damage table starts from a pair of files that passes, changes one thing
 * in a copy, and looks for the message that names it. The last test covers files that cannot be
 * parsed or do not exist. Problems come back as a list of lines, which joined turns into one
 * string for comparing and searching.
 */
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "engine/platform/Paths.h"
#include "game/scenes/LevelDataCheck.h"
#include "game/scenes/MainScene.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"

namespace mechshift {
namespace {

using nlohmann::json;

// Ends each line with a newline, so an empty list gives an empty string and that stands for "no
// problems".
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\n";
  return out;
}

TEST(LevelDataCheck, TheShippedLevelsCanAllBePlayed) {
  // Comparing with the empty string, not just testing for emptiness, makes a failure print every
  // problem found.
  EXPECT_EQ(joined(checkLevelData(engine::Paths::content(), kCharacterFormCount)), "");
}

// Two small levels that can be won, then one change that breaks them.
TEST(LevelDataCheck, EachDamageIsNamedByFileLevelFieldAndWhatWasExpected) {
  // Targets and layouts match exactly here: level 1 asks for two robots, level 2 for one car and
  // one jet. Raising a target or removing a group by one is enough to make a level unwinnable.
  const json goodLevels = json::parse(R"({"levels": [
    {"desc": "a", "playerNo": 0, "start": {"position": [0, 1, 0], "yaw": 0},
     "targets": {"robots": 2, "cars": 0, "tanks": 0, "jets": 0}, "instruction": "ins_level1"},
    {"playerNo": 1, "start": {"position": [5, 30, 5], "yaw": 90},
     "targets": {"robots": 0, "cars": 1, "tanks": 0, "jets": 1}}]})");
  const json goodLayouts = json::parse(R"({"levels": [
    {"level": 1, "groups": [{"kind": "robot", "count": 2, "area": {"center": [10, 10], "radius": 4}},
                            {"kind": "animal", "count": 3, "positions": [[1, 1], [2, 2], [3, 3]]}]},
    {"level": 2, "groups": [{"kind": "car", "count": 1, "route": [[0, 0], [10, 0], [10, 10]]},
                            {"kind": "jet", "count": 1, "route": [[0, 0], [20, 0]], "hover": 25}]}]})");
  struct Case {
    const char* what;
    // Receives the levels document first and the layouts document second, and edits them in place.
    std::function<void(json& levels, json& layouts)> damage;
    const char* expected;  // empty: no problem
  };
  // The edits index from 0 while the messages count from 1, so a change to levels[1] is reported
  // as level 2, and groups[1] as group 2.
  const Case cases[] = {
      {"nothing", [](json&, json&) {}, ""},
      {"missing field", [](json& l, json&) { l["levels"][1].erase("playerNo"); },
       "levels.json: level 2: field \"playerNo\" is missing, expected a form index from 0 to 2"},
      {"wrong type", [](json& l, json&) { l["levels"][0]["targets"]["robots"] = "two"; },
       "levels.json: level 1: field \"targets.robots\" is \"two\", expected a whole number from 0 to 1000"},
      {"negative target", [](json& l, json&) { l["levels"][0]["targets"]["tanks"] = -1; },
       "levels.json: level 1: field \"targets.tanks\" is -1, expected a whole number from 0 to 1000"},
      {"form out of range", [](json& l, json&) { l["levels"][0]["playerNo"] = 3; },
       "levels.json: level 1: field \"playerNo\" is 3, expected a form index from 0 to 2"},
      {"short position", [](json& l, json&) { l["levels"][0]["start"]["position"] = json::array({0, 1}); },
       "levels.json: level 1: field \"start.position\" is [0,1], expected [x, y, z]"},
      {"missing targets", [](json& l, json&) { l["levels"][1].erase("targets"); },
       "levels.json: level 2: field \"targets\" is missing, expected an object with robots, cars, tanks and jets"},
      {"instruction not text", [](json& l, json&) { l["levels"][0]["instruction"] = 5; },
       "levels.json: level 1: field \"instruction\" is 5, expected a text"},
      {"too few enemies", [](json& l, json&) { l["levels"][0]["targets"]["robots"] = 3; },
       "levels.json: level 1: field \"targets.robots\" asks for 3 robots, but layouts.json places 2, so the level "
       "cannot be won"},
      // Animals are not robots, however many there are.
      {"animals do not count", [](json& l, json& y) {
         // One robot and three animals make four placed figures, exactly the target. Only a check
         // that leaves animals out still reports 1 against 4.
         l["levels"][0]["targets"]["robots"] = 4;
         y["levels"][0]["groups"][0]["count"] = 1;
       },
       "asks for 4 robots, but layouts.json places 1"},
      {"layout group dropped", [](json&, json& y) { y["levels"][1]["groups"][1]["kind"] = "ufo"; },
       "layouts.json: Level 2: group 2 has an unknown kind \"ufo\"; left out"},
      {"layout for a level that does not exist", [](json&, json& y) {
         // The layout has no groups, so the problem comes from the level number alone: 3, where
         // levels.json ends at 2.
         y["levels"].push_back(json::parse(R"({"level": 3, "groups": []})"));
       },
       "layouts.json: level 3: has a layout, but levels.json has only 2 levels"},
      {"no levels", [](json& l, json&) { l["levels"] = json::array(); },
       "levels.json: field \"levels\" is missing or empty, expected a list of levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    // Fresh copies for every row, so one damage does not carry over into the next.
    json levels = goodLevels, layouts = goodLayouts;
    c.damage(levels, layouts);
    testing::writeFile(dir / "levels.json", levels.dump());
    testing::writeFile(dir / "layouts.json", layouts.dump());
    const std::string problems = joined(checkLevelData(dir.path(), kCharacterFormCount));
    // Only the undamaged pair must produce nothing at all. The other rows search for their text,
    // because one damage may raise further problems: without its jet group, level 2 also lacks the
    // jet it asks for.
    if (*c.expected == '\0')
      EXPECT_EQ(problems, "");
    else
      EXPECT_NE(problems.find(c.expected), std::string::npos) << problems;
  }
}

TEST(LevelDataCheck, UnreadableFilesAreProblemsToo) {
  testing::TempDir dir;
  testing::writeFile(dir / "levels.json", "{\"levels\": [");
  // rfind with position 0 matches only at the start of the string, so this is a prefix test that
  // leaves the parser's own wording open. Calling front needs at least one reported problem.
  EXPECT_EQ(checkLevelData(dir.path(), kCharacterFormCount).front().rfind("levels.json: is not JSON", 0), 0u);
  // Without layouts no level with a target can be won.
  testing::writeFile(dir / "levels.json",
                     R"({"levels": [{"playerNo": 0, "start": {"position": [0, 1, 0], "yaw": 0},
                         "targets": {"robots": 1, "cars": 0, "tanks": 0, "jets": 0}}]})");
  // levels.json is valid by now but layouts.json was never written. The missing file is reported,
  // and so is its consequence, a robot target with no robots placed.
  const std::string problems = joined(checkLevelData(dir.path(), kCharacterFormCount));
  EXPECT_NE(problems.find("layouts.json: No level layouts in layouts.json"), std::string::npos) << problems;
  EXPECT_NE(problems.find("asks for 1 robots, but layouts.json places 0"), std::string::npos) << problems;
}

}  // namespace
}  // namespace mechshift
