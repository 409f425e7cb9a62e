/*
 * Builds navigation meshes from boxes and triangles and checks what they answer: paths around
 * walls and to islands, nearest-point searches, refused input, and the effect of the agent
 * settings. Tests describe a level in a NavMeshGeometry, mostly get its mesh from the navigation
 * system's meshFor, and then query that mesh. Build settings belong to the system, so they have to
 * be set before the mesh is asked for. Further tests cover the mesh cache, the joining of tiles,
 * and builds that must not depend on the thread count.
 */
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <DetourNavMesh.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshGeometry.h"
#include "engine/nav/NavigationSystem.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::NavMeshGeometry;
using engine::NavMeshPathStatus;
using mechshift::testing::EngineTest;

const glm::mat4 kIdentity(1.0f);

// A flat slab whose top face is at y = 0.
void addFloor(NavMeshGeometry& g, glm::vec3 centre, glm::vec2 size) {
  // The box is 1 thick and lowered by half of that, which puts its top at the given centre's
  // height. size.y is the extent along z.
  g.addBox(kIdentity, centre + glm::vec3(0, -0.5f, 0), {size.x, 1.0f, size.y});
}

// Does the segment a-b cross the rectangle [lo, hi] in the ground plane?
bool crossesRect(glm::vec3 a, glm::vec3 b, glm::vec2 lo, glm::vec2 hi) {
  constexpr int kSamples = 200;
  // Tests 201 evenly spaced points, both ends included, so a segment 10 long is probed each 0.05.
  // Points exactly on the border do not count as crossing; the y of lo and hi stands for z.
  for (int i = 0; i <= kSamples; ++i) {
    glm::vec3 p = glm::mix(a, b, float(i) / kSamples);
    if (p.x > lo.x && p.x < hi.x && p.z > lo.y && p.z < hi.y) return true;
  }
  return false;
}

class NavMeshBuildTest : public EngineTest {
 protected:
  engine::NavigationSystem& nav() { return engine.system<engine::NavigationSystem>(); }
};

TEST_F(NavMeshBuildTest, PathAroundAWallIsCompleteAndNeverCrossesIt) {
  NavMeshGeometry g;
  addFloor(g, {0, 0, 0}, {40, 40});
  g.addBox(kIdentity, {0, 1, 0}, {20, 2, 1});  // wall from x -10 to 10 across z = 0
  auto mesh = nav().meshFor(g);
  ASSERT_FALSE(mesh->empty());

  engine::NavMeshPath path = mesh->calculatePath({2, 0, -5}, {2, 0, 5}, engine::NavMesh::kAllAreas);
  ASSERT_EQ(path.status, NavMeshPathStatus::Complete);
  // Start, end and at least one bend: two corners would mean a straight line through the wall.
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(path.corners.front().x, 2.0f, 0.05f);
  EXPECT_NEAR(path.corners.back().z, 5.0f, 0.05f);
  for (std::size_t i = 1; i < path.corners.size(); ++i)
    EXPECT_FALSE(crossesRect(path.corners[i - 1], path.corners[i], {-10.0f, -0.5f}, {10.0f, 0.5f})) << "segment " << i;
  // Around the nearer end of the wall (x = 10) and back: well over the 10 units of the straight line.
  EXPECT_GT(path.length(), 2.0f * std::hypot(8.0f, 5.0f) - 0.5f);
  // From x 2 to the wall's end is 8 across and 5 along z, so two legs make 18.9 and the lower
  // bound is 18.4. The upper bound, 23.0, leaves room for keeping the agent's radius away from the
  // wall.
  EXPECT_LT(path.length(), 2.0f * std::hypot(9.5f, 5.0f) + 1.5f);
}

TEST_F(NavMeshBuildTest, PathToAnIslandIsPartialAndEndsAtTheNearestReachablePoint) {
  NavMeshGeometry g;
  addFloor(g, {0, 0, 0}, {20, 20});   // x from -10 to 10
  addFloor(g, {40, 0, 0}, {10, 10});  // island from x 35 to 45
  auto mesh = nav().meshFor(g);

  // Shows that the partial path below comes from the gap between the floors and not from an island
  // without a mesh.
  ASSERT_TRUE(mesh->samplePosition({40, 0, 0}, 0.5f, engine::NavMesh::kAllAreas));  // the island is walkable
  engine::NavMeshPath path = mesh->calculatePath({0, 0, 0}, {40, 0, 0}, engine::NavMesh::kAllAreas);
  ASSERT_EQ(path.status, NavMeshPathStatus::Partial);
  ASSERT_FALSE(path.corners.empty());
  // The floor's walkable edge is one agent radius in from its side.
  EXPECT_NEAR(path.corners.back().x, 9.5f, 0.3f);
  EXPECT_NEAR(path.corners.back().z, 0.0f, 0.3f);

  // Reachable the other way round only from the island itself.
  EXPECT_EQ(mesh->calculatePath({38, 0, 0}, {42, 0, 2}, -1).status, NavMeshPathStatus::Complete);
}

TEST_F(NavMeshBuildTest, SamplePositionFindsTheMeshOnlyWithinTheDistance) {
  NavMeshGeometry g;
  addFloor(g, {0, 0, 0}, {20, 20});
  g.addBox(kIdentity, {0, 0.5f, 0}, {4, 1, 4}, NavMeshGeometry::kNotWalkableArea);  // a crate nobody stands on
  // The patch's top is only 0.01 above the floor, so it differs from the floor by its area number,
  // 2, rather than by a real step.
  g.addBox(kIdentity, {6, 0.005f, 6}, {3, 0.01f, 3}, 2);                            // a marked patch
  auto mesh = nav().meshFor(g);

  struct Case {
    const char* name;
    glm::vec3 point;
    float maxDistance;
    int mask;
    bool found;
    glm::vec3 expected;
  };
  // A mask has one bit per area number, so 1 << 2 admits area 2 alone, -1 admits all areas and 0
  // none. Beside the floor, the walkable edge at 9.5 is 5.5 away from x 15: inside a reach of 6,
  // outside 5. The crate's probe is 0.2 above its top but 1.2 above the floor, so a reach of 0.5
  // could only find the top.
  const Case cases[] = {
      {"above the floor", {-6, 3, -6}, 5.0f, -1, true, {-6, 0, -6}},
      {"too high above it", {-6, 3, -6}, 2.0f, -1, false, {}},
      {"beside the floor", {15, 0, -6}, 6.0f, -1, true, {9.5f, 0, -6}},
      {"too far beside it", {15, 0, -6}, 5.0f, -1, false, {}},
      {"walkable mask", {-6, 0, -6}, 1.0f, engine::NavMesh::kWalkableMask, true, {-6, 0, -6}},
      {"no area in the mask", {-6, 0, -6}, 1.0f, 0, false, {}},
      {"only the marked area", {-6, 0, -6}, 1.0f, 1 << 2, false, {}},
      {"on the marked area", {6, 0, 6}, 1.0f, 1 << 2, true, {6, 0.01f, 6}},
      {"on the crate's top", {0, 1.2f, 0}, 0.5f, -1, false, {}},
  };
  for (const Case& c : cases) {
    auto hit = mesh->samplePosition(c.point, c.maxDistance, c.mask);
    ASSERT_EQ(hit.has_value(), c.found) << c.name;
    // Cases that expect no hit have no position to compare.
    if (!hit) continue;
    // The position may be off by the mesh's coarseness, but the distance below is measured from
    // the returned position itself and is held to a tight tolerance.
    EXPECT_NEAR(hit->position.x, c.expected.x, 0.3f) << c.name;
    EXPECT_NEAR(hit->position.y, c.expected.y, 0.15f) << c.name;
    EXPECT_NEAR(hit->position.z, c.expected.z, 0.3f) << c.name;
    EXPECT_NEAR(hit->distance, glm::distance(hit->position, c.point), 1e-4f) << c.name;
    EXPECT_LE(hit->distance, c.maxDistance) << c.name;
  }
  auto marked = mesh->samplePosition({6, 0, 6}, 1.0f, -1);
  ASSERT_TRUE(marked);
  EXPECT_EQ(marked->area, 2);
}

TEST_F(NavMeshBuildTest, BadInputIsRefusedWithALogLineAndHugeSearchesEndQuickly) {
  NavMeshGeometry g;
  addFloor(g, {0, 0, 0}, {20, 20});
  auto mesh = nav().meshFor(g);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();

  EXPECT_FALSE(mesh->samplePosition({nan, 0, 0}, 5.0f, -1));
  EXPECT_FALSE(mesh->samplePosition({0, 0, 0}, nan, -1));
  EXPECT_FALSE(mesh->samplePosition({0, 0, 0}, -1.0f, -1));
  // One line for each of the three refused calls: a NaN point, a NaN distance and a negative
  // distance.
  EXPECT_EQ(log.count("NavMesh.samplePosition: rejected a non-finite point or a negative distance"), 3);
  EXPECT_EQ(mesh->calculatePath({0, 0, 0}, {inf, 0, 0}, -1).status, NavMeshPathStatus::Invalid);
  EXPECT_EQ(mesh->calculatePath({0, nan, 0}, {1, 0, 0}, -1).status, NavMeshPathStatus::Invalid);
  EXPECT_EQ(log.count("NavMesh.calculatePath: rejected a non-finite point"), 2);

  auto started = std::chrono::steady_clock::now();
  // An infinite distance is valid, unlike a NaN or negative one, and must find the floor's edge
  // from ten million units away.
  auto far = mesh->samplePosition({1e7f, 0, 0}, inf, -1);
  ASSERT_TRUE(far);
  EXPECT_NEAR(far->position.x, 9.5f, 0.3f);
  // The floor is almost 1e7 away, so a reach of 1e6 finds nothing. Together the two searches must
  // take under a second, so their cost may not grow with the distance.
  EXPECT_FALSE(mesh->samplePosition({1e7f, 0, 0}, 1e6f, -1));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));

  // A start off the mesh has no path at all; a destination in the air beside the mesh gets a partial one.
  EXPECT_EQ(mesh->calculatePath({50, 0, 0}, {0, 0, 0}, -1).status, NavMeshPathStatus::Invalid);
  EXPECT_EQ(mesh->calculatePath({0, 0, 0}, {5, 8, 0}, -1).status, NavMeshPathStatus::Partial);
  EXPECT_EQ(mesh->calculatePath({0, 0, 0}, {0, 0, 0}, -1).status, NavMeshPathStatus::Complete);
}

TEST_F(NavMeshBuildTest, AgentSizeSlopeAndClimbSettingsShapeTheMesh) {
  // Two walls with a 0.8 wide gap at x = 0; a 0.3 and a 0.6 high step; a slab tilted by 30 and one by 50
  // degrees; a 1.5 high roof over the floor.
  NavMeshGeometry g;
  addFloor(g, {0, 0, 0}, {60, 60});
  // The walls end at x -0.4 and 0.4, which leaves the gap of 0.8. Their outer ends at 20.4 lie
  // inside the floor's edge at 30, so there is also a way round.
  g.addBox(kIdentity, {-10.4f, 1, 0}, {20, 2, 1});
  g.addBox(kIdentity, {10.4f, 1, 0}, {20, 2, 1});
  g.addBox(kIdentity, {-20, 0.15f, 20}, {6, 0.3f, 6});
  g.addBox(kIdentity, {-10, 0.3f, 20}, {6, 0.6f, 6});
  // Ramps 6 long rising toward +x from the floor, centred at x 5 and 15.
  auto rampTop = [](float angle) {
    // Height of the slab's upper face above its middle: the centre is raised by half the length
    // times the sine, and half the thickness is measured straight up. For 30 degrees that is 1.5 +
    // 0.115, about 1.6.
    return 3.0f * std::sin(glm::radians(angle)) + 0.1f / std::cos(glm::radians(angle));
  };
  for (float angle : {30.0f, 50.0f}) {
    // Raising the centre by 3 times the sine brings the middle of the low end down to floor
    // height. The rotation is applied on the right, so the slab turns about its own centre before
    // it is moved.
    glm::mat4 tilt =
        glm::translate(kIdentity, {angle == 30.0f ? 5.0f : 15.0f, 3.0f * std::sin(glm::radians(angle)), 20.0f});
    tilt = glm::rotate(tilt, glm::radians(angle), {0, 0, 1});
    g.addBox(tilt, {0, 0, 0}, {6, 0.2f, 6});
  }
  g.addBox(kIdentity, {20, 1.75f, -20}, {6, 0.5f, 6});

  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*tweak)(engine::NavMeshBuildSettings&);
    glm::vec3 from, to;  // from is on the plain floor
    NavMeshPathStatus expected;
  };
  auto defaults = [](engine::NavMeshBuildSettings&) {};
  const Case cases[] = {
      {"wide agents go round the gap", defaults, {0, 0, -3}, {0, 0, 3}, NavMeshPathStatus::Complete},
      {"low step climbed", defaults, {-20, 0, 14}, {-20, 0.3f, 20}, NavMeshPathStatus::Complete},
      {"high step not climbed", defaults, {-10, 0, 14}, {-10, 0.6f, 20}, NavMeshPathStatus::Partial},
      {"high step with a higher climb",
       [](engine::NavMeshBuildSettings& s) { s.stepHeight = 0.7f; },
       {-10, 0, 14},
       {-10, 0.6f, 20},
       NavMeshPathStatus::Complete},
  };
  for (const Case& c : cases) {
    // Each case starts from the defaults, so one case's change does not carry over to the next.
    engine::NavMeshBuildSettings settings;
    c.tweak(settings);
    ASSERT_TRUE(nav().setBuildSettings(settings));
    auto mesh = nav().meshFor(g);
    engine::NavMeshPath path = mesh->calculatePath(c.from, c.to, -1);
    EXPECT_EQ(path.status, c.expected) << c.name;
  }

  // The ramps' surfaces are on the mesh only when they are not steeper than the limit (the floor under
  // them is more than the probe's distance away).
  auto onRamp = [&](float x, float angle, float maxSlope) {
    engine::NavMeshBuildSettings s;
    s.maxSlope = maxSlope;
    nav().setBuildSettings(s);
    // The probe sits on the ramp's upper face and reaches 0.3, while the floor is about 1.6 or 2.5
    // below, so a hit can only be the ramp.
    return nav().meshFor(g)->samplePosition({x, rampTop(angle), 20}, 0.3f, -1).has_value();
  };
  EXPECT_TRUE(onRamp(5, 30, 45));
  EXPECT_FALSE(onRamp(15, 50, 45));
  // The same 50 degree ramp is accepted once the limit is 60, and below, the 30 degree one is lost
  // at a limit of 20, so the limit decides and not the shape.
  EXPECT_TRUE(onRamp(15, 50, 60));
  EXPECT_FALSE(onRamp(5, 30, 20));

  // Through the gap only for agents thinner than it, under the roof only for agents lower than it.
  auto straightThroughGap = [&](float radius) {
    engine::NavMeshBuildSettings s;
    s.agentRadius = radius;
    nav().setBuildSettings(s);
    // Straight through is 6 units, while going round a wall's outer end takes more than 40, so 6.5
    // tells the two apart.
    return nav().meshFor(g)->calculatePath({0, 0, -3}, {0, 0, 3}, -1).length() < 6.5f;
  };
  // An agent of radius 0.5 is 1 wide and does not fit the 0.8 gap; one of radius 0.25 needs only
  // 0.5.
  EXPECT_FALSE(straightThroughGap(0.5f));
  EXPECT_TRUE(straightThroughGap(0.25f));
  auto underRoof = [&](float height) {
    engine::NavMeshBuildSettings s;
    s.agentHeight = height;
    nav().setBuildSettings(s);
    // The roof spans y 1.5 to 2, out of reach of a 0.3 probe at floor level, so a hit means the
    // floor beneath it is walkable.
    return nav().meshFor(g)->samplePosition({20, 0, -20}, 0.3f, -1).has_value();
  };
  EXPECT_FALSE(underRoof(2.0f));
  EXPECT_TRUE(underRoof(1.2f));
}

TEST_F(NavMeshBuildTest, InvalidSettingsAreRefusedAndTheOldOnesKept) {
  engine::NavMeshBuildSettings bad;
  bad.agentRadius = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(nav().setBuildSettings(bad));
  // Back to the defaults, so that the slope is the only invalid value in the second attempt.
  bad = {};
  bad.maxSlope = 95.0f;
  EXPECT_FALSE(nav().setBuildSettings(bad));
  EXPECT_EQ(log.count("Navigation: rejected invalid build settings"), 2);
  EXPECT_FLOAT_EQ(nav().buildSettings().agentRadius, 0.5f);
  EXPECT_FLOAT_EQ(nav().buildSettings().maxSlope, 45.0f);
}

TEST_F(NavMeshBuildTest, TheCacheReusesAMeshForTheSameGeometryAndSettings) {
  NavMeshGeometry a;
  addFloor(a, {0, 0, 0}, {20, 20});
  // A separate object with equal contents: the cache has to recognise the geometry by what it
  // holds, not by its address.
  NavMeshGeometry same;
  addFloor(same, {0, 0, 0}, {20, 20});
  NavMeshGeometry moved;
  addFloor(moved, {1, 0, 0}, {20, 20});

  auto first = nav().meshFor(a);
  EXPECT_EQ(nav().meshFor(same), first);
  EXPECT_EQ(nav().buildCount(), 1);
  EXPECT_EQ(nav().cacheHits(), 1);
  EXPECT_NE(nav().meshFor(moved), first);
  EXPECT_EQ(nav().buildCount(), 2);

  engine::NavMeshBuildSettings thinner;
  thinner.agentRadius = 0.3f;
  nav().setBuildSettings(thinner);
  // The geometry is the same as for the first mesh, so only the changed radius can call for this
  // third build.
  EXPECT_NE(nav().meshFor(a), first);
  EXPECT_EQ(nav().buildCount(), 3);
  nav().setBuildSettings({});
  // With the default settings back, the first mesh must still be in the cache: the build count
  // stays at 3.
  EXPECT_EQ(nav().meshFor(a), first);
  EXPECT_EQ(nav().buildCount(), 3);
}

TEST_F(NavMeshBuildTest, EmptyGeometryGivesAnEmptyMeshThatAnswersNothing) {
  auto mesh = nav().meshFor(NavMeshGeometry{});
  EXPECT_TRUE(mesh->empty());
  EXPECT_FALSE(mesh->samplePosition({0, 0, 0}, 100.0f, -1));
  EXPECT_EQ(mesh->calculatePath({0, 0, 0}, {1, 0, 1}, -1).status, NavMeshPathStatus::Invalid);
}

TEST_F(NavMeshBuildTest, LargeLevelsAreSplitIntoTilesThatJoinUp) {
  NavMeshGeometry g;
  addFloor(g, {0, 0, 0}, {300, 300});
  auto mesh = nav().meshFor(g);
  EXPECT_GT(mesh->tileCount(), 16);
  engine::NavMeshPath path = mesh->calculatePath({-140, 0, -140}, {140, 0, 140}, -1);
  ASSERT_EQ(path.status, NavMeshPathStatus::Complete);
  // The diagonal is 1.414 x 280, about 396 units. A tolerance of 1 leaves no room for detours
  // where the path crosses tile borders.
  EXPECT_NEAR(path.length(), std::sqrt(2.0f) * 280.0f, 1.0f);
}

// Tiles are built side by side; the mesh must not depend on how many threads built it.
TEST_F(NavMeshBuildTest, TheMeshIsTheSameByteForByteHoweverManyThreadsBuildIt) {
  NavMeshGeometry g;
  addFloor(g, {0, 0, 0}, {300, 300});
  // The multipliers spread the buildings without random numbers, so each build gets the same
  // input. For i = 8, x is 296 % 260 - 130 = -94 and z is 424 % 260 - 130 = 34.
  for (int i = 0; i < 40; ++i)  // buildings scattered over many tiles
    g.addBox(kIdentity, {static_cast<float>(i * 37 % 260 - 130), 2, static_cast<float>(i * 53 % 260 - 130)}, {6, 4, 9});
  auto tilesOf = [&](unsigned threads) {
    // Calls the builder directly, since meshFor takes no thread count and would return the cached
    // mesh on a repeat.
    auto mesh = engine::NavMeshBuilder(engine::NavMeshBuildSettings{}, threads).build(g);
    std::vector<std::vector<unsigned char>> tiles;
    // Walks all tile slots and skips those without a header, which are empty. The bytes are copied
    // because the mesh is released when the lambda returns, and slot order counts in the
    // comparison too.
    for (int i = 0; i < mesh->mesh().getMaxTiles(); ++i)
      if (const dtMeshTile* tile = mesh->mesh().getTile(i); tile->header)
        tiles.emplace_back(tile->data, tile->data + tile->dataSize);
    return tiles;
  };
  const auto alone = tilesOf(1);
  EXPECT_GT(alone.size(), 16u);
  for (unsigned threads : {0u, 3u, 8u}) EXPECT_EQ(tilesOf(threads), alone) << threads << " threads";
}

}  // namespace

namespace {

TEST_F(NavMeshBuildTest, BoxesAreSolidAndTriangleMeshesWalkableWhicheverWayTheyWind) {
  NavMeshGeometry g;
  addFloor(g, {0, 0, 0}, {40, 40});
  g.addBox(kIdentity, {0, 2, 0}, {8, 4, 8});  // a building standing on the floor
  glm::mat4 turned = glm::rotate(kIdentity, glm::radians(30.0f), {0, 1, 0});
  // Multiplying the translation from the left turns the box about its own vertical axis first and
  // then moves it to x 12, z 12.
  turned = glm::translate(kIdentity, {12, 0, 12}) * turned;
  g.addBox(turned, {0, 1.5f, 0}, {6, 3, 6});  // and one turned about the vertical
  // Two ground patches away from the floor, one wound each way.
  const std::vector<glm::vec3> quad{{0, 0, 0}, {0, 0, 6}, {6, 0, 6}, {6, 0, 0}};
  // Here the triangles' normals point up; the index order in the next call turns them down, and
  // both patches must still be walkable.
  g.addTriangles(glm::translate(kIdentity, {40, 0, 0}), quad, {0, 1, 2, 0, 2, 3});
  g.addTriangles(glm::translate(kIdentity, {40, 0, 20}), quad, {0, 2, 1, 0, 3, 2});
  auto mesh = nav().meshFor(g);

  // The probe reaches 1, but the walls are 4 away and the roof is at 4, so a hit could only be
  // floor inside the building.
  EXPECT_FALSE(mesh->samplePosition({0, 0.1f, 0}, 1.0f, -1)) << "inside the building";
  EXPECT_FALSE(mesh->samplePosition({12, 0.1f, 12}, 1.0f, -1)) << "inside the turned building";
  auto roof = mesh->samplePosition({0, 4.1f, 0}, 0.5f, -1);
  ASSERT_TRUE(roof) << "the roof is a surface of its own";
  // The roof has a surface but no way up from the floor, so the path ends early instead of being
  // refused.
  EXPECT_EQ(mesh->calculatePath({-15, 0, -15}, roof->position, -1).status, NavMeshPathStatus::Partial);
  EXPECT_TRUE(mesh->samplePosition({43, 0, 3}, 0.3f, -1));
  EXPECT_TRUE(mesh->samplePosition({43, 0, 23}, 0.3f, -1));
}

}  // namespace
