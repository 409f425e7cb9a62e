// Level layouts: what content/layouts.json may say, and what a level built from it does.
#include <fstream>

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "game/enemies/AIController.h"
#include "game/enemies/EnemyShipAttack.h"
#include "game/enemies/WaypointPatrol.h"
#include "game/scenes/LevelContent.h"
#include "game/scenes/LevelTable.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

using mechshift::EnemyGroup;
using mechshift::Layouts;
using mechshift::LevelContent;
using mechshift::enemyTemplates::Kind;

// Writes small layout files to a temporary folder, reads them back with loadLayouts and checks the
// groups that come out. Problems reach the test either in the log or, when a vector is passed in,
// as collected strings. The last test goes further: it builds a level from such a file, creates
// its enemies on a small navigation mesh, switches the level on and lets game time run. The order
// there matters, because the enemies are made by a second step after buildLevel and their timed
// switching on is measured from the activation.
class LayoutTest : public mechshift::testing::EngineTest {
 protected:
  // Wraps the given groups in a file holding level 1 alone. A later call overwrites the same file,
  // so the layouts of an earlier call must already have been read.
  std::filesystem::path write(const std::string& groups) {
    std::filesystem::path file = dir / "layouts.json";
    std::ofstream(file) << R"({"levels": [{"level": 1, "groups": [)" << groups << "]}]}";
    return file;
  }
  mechshift::testing::TempDir dir;
};

TEST_F(LayoutTest, GroupsThatCannotBePlacedAreLeftOutWithAWarningNamingTheLevelAndGroup) {
  struct Case {
    const char* group;
    const char* warning;
  };
  const Case cases[] = {
      {R"({"kind": "dragon", "count": 1, "positions": [[0, 0]]})", "has an unknown kind \"dragon\""},
      {R"({"kind": "robot", "count": 2, "positions": [[0, 0]]})", "lists a different number of positions"},
      {R"({"kind": "robot", "count": 2})", "has no positions, area or route"},
      {R"({"kind": "robot", "count": -1, "area": {"center": [0, 0], "radius": 3}})", "has no count of 0 or more"},
      {R"({"kind": "robot", "count": 1, "route": [[0, 0], [5, 0]]})", "gives a route to walkers"},
      {R"({"kind": "car", "count": 1, "route": [[0, 0], ["x", 0]]})", "x is not a number"},
      {R"({"kind": "car", "count": 1, "route": [[0, 0]], "spawn": true})", "spawns vehicles"},
      {R"({"kind": "robot", "count": 1, "positions": [[0, 0]], "activate": {"every": 0}})",
       "activates at an interval that is not positive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    // Clearing here ties the warning found below to this case and not to one before it.
    log.clear();
    // The good group comes first, so the bad one is always group 2 in the warnings, which count
    // from 1. That one group remains also shows that a bad neighbour does not take the good one
    // with it.
    const std::string valid = R"({"kind": "robot", "count": 3, "area": {"center": [10, 20], "radius": 4}})";
    Layouts layouts = mechshift::loadLayouts(write(valid + ", " + c.group));
    ASSERT_NE(layouts.level(1), nullptr);
    EXPECT_EQ(layouts.level(1)->groups.size(), 1u);
    EXPECT_TRUE(log.containsPrefix(std::string("Level 1: group 2 ") + c.warning));
  }
}

// The level check reads the file first and collects its problems; the level's content then reads it
// again and must say them again in the log, with the same layouts.
TEST_F(LayoutTest, AFileReadAgainGivesTheSameLayoutsAndTellsItsProblemsAgain) {
  const auto file = write(R"({"kind": "robot", "count": 2, "area": {"center": [1, 2], "radius": 3}},
                             {"kind": "dragon", "count": 1, "positions": [[0, 0]]})");
  // With a vector to fill, loadLayouts puts its problems there and leaves the log alone; without
  // one it logs them.
  std::vector<std::string> problems;
  const Layouts checked = mechshift::loadLayouts(file, &problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_FALSE(log.containsPrefix("Level 1: group 2"));

  const Layouts played = mechshift::loadLayouts(file);
  EXPECT_EQ(log.count(problems[0]), 1);
  ASSERT_NE(played.level(1), nullptr);
  ASSERT_EQ(played.level(1)->groups.size(), 1u);
  EXPECT_EQ(played.level(1)->groups[0].positions, checked.level(1)->groups[0].positions);

  std::vector<std::string> again;
  mechshift::loadLayouts(file, &again);
  EXPECT_EQ(again, problems);
}

TEST_F(LayoutTest, AreasSpreadTheirEnemiesInsideTheDiscAndRoutesStartEachVehicleOnItsOwnWaypoint) {
  Layouts layouts = mechshift::loadLayouts(write(
      R"({"kind": "robot", "count": 6, "area": {"center": [10, 20], "radius": 4}},
         {"kind": "jet", "count": 2, "route": [[0, 0], [30, 0], [30, 30]], "hover": 25})"));
  const mechshift::LevelLayout& level = *layouts.level(1);
  ASSERT_EQ(level.groups.size(), 2u);
  const EnemyGroup& robots = level.groups[0];
  ASSERT_EQ(robots.positions.size(), 6u);
  for (std::size_t i = 0; i < robots.positions.size(); ++i) {
    EXPECT_LE(glm::distance(robots.positions[i], glm::vec2(10.0f, 20.0f)), 4.0f);
    // Six points in a disc of radius 4 must also keep more than 1 apart, so enemies do not start
    // inside one another.
    for (std::size_t j = 0; j < i; ++j) EXPECT_GT(glm::distance(robots.positions[i], robots.positions[j]), 1.0f);
  }
  const EnemyGroup& jets = level.groups[1];
  EXPECT_FLOAT_EQ(jets.hover, 25.0f);
  ASSERT_EQ(jets.positions.size(), 2u);
  // The second jet starts on the second route point, (30, 0), not on top of the first jet.
  EXPECT_EQ(jets.positions[1], glm::vec2(30.0f, 0.0f));
  EXPECT_EQ(level.count(Kind::Jet), 2);
  EXPECT_EQ(layouts.level(2), nullptr);
}

TEST_F(LayoutTest, ALevelStartsWithItsSpawnsAndSwitchesItsLaterEnemiesOnInTurnAndWarnsOfPlacesOffTheMesh) {
  engine::Object& ground = make("Ground");
  auto& slab = ground.addComponent<engine::BoxCollider>();
  // One unit thick and centred at -0.5, the slab has its top at height 0 and reaches 50 units from
  // the origin on x and z.
  slab.setSize({100.0f, 1.0f, 100.0f});
  slab.setCenter({0.0f, -0.5f, 0.0f});
  // An island the walkers cannot reach from the start.
  engine::Object& island = make("Island");
  // The island covers z from 140 to 160, which leaves a gap of 90 units after the slab's edge at
  // 50.
  island.transform().setPosition({0.0f, 0.0f, 150.0f});
  auto& rock = island.addComponent<engine::BoxCollider>();
  rock.setSize({20.0f, 1.0f, 20.0f});
  rock.setCenter({0.0f, -0.5f, 0.0f});
  const LevelContent content(write(
      R"({"kind": "robot", "count": 1, "positions": [[5, 5]], "spawn": true},
         {"kind": "robot", "count": 2, "positions": [[-5, 5], [300, 0]], "activate": {"every": 1.5}},
         {"kind": "animal", "count": 1, "positions": [[0, 150]]},
         {"kind": "car", "count": 1, "route": [[0, 20], [20, 20], [20, 40]]})"));
  mechshift::LevelSpec spec;
  engine::Object& level = content.buildLevel(scene(), spec, 1);
  EXPECT_EQ(level.childCount(), 0u) << "the enemies come when the level is played";
  // enemiesOf returns a function, and the second pair of brackets runs it at once. It fills the
  // level with its enemies and leaves the level switched off.
  content.enemiesOf(scene(), level, spec, 1)();
  EXPECT_FALSE(level.activeSelf());
  ASSERT_NE(level.find("EnemyCar1"), nullptr);
  // The car stands on the first route point, (0, 20), so its patrol must begin with the next one,
  // (20, 20).
  EXPECT_EQ(level.find("EnemyCar1")->getComponent<mechshift::WaypointPatrol>()->waypoints.front(),
            glm::vec3(20, 0, 20));

  level.setActive(true);
  frames(2);
  // The spawned robot comes from its template; the later two wait their turn.
  EXPECT_EQ(scene().find("EnemyRobot")->getComponent<mechshift::AIController>()->state, 0);
  engine::Object* second = level.find("EnemyRobot2");
  engine::Object* third = level.find("EnemyRobot3");
  ASSERT_TRUE(second && third);
  EXPECT_FALSE(second->activeSelf());
  EXPECT_TRUE(log.contains("Level 1: EnemyRobot3 at (300.0, 0.0) is off the navigation mesh"));
  EXPECT_TRUE(log.contains("Level 1: EnemyAnimal1 at (0.0, 150.0) cannot be reached from the start"));
  EXPECT_FALSE(log.containsPrefix("Level 1: EnemyRobot2"));
  EXPECT_FALSE(log.containsPrefix("Level 1: route point"));
  // With an interval of 1.5, the second robot is due at 1.5 seconds and the third at 3.0. The
  // checks fall just after each, at about 1.6 and 3.1.
  seconds(1.6);
  EXPECT_TRUE(second->activeSelf());
  EXPECT_FALSE(third->activeSelf());
  seconds(1.5);
  EXPECT_TRUE(third->activeSelf());
}

}  // namespace
