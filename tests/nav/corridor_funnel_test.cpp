/*
 * Checks that AgentCorridor and CorridorFunnel give the same results as Detour's dtPathCorridor,
 * and that an agent lets go of an old mesh once it is rebuilt. One test drives both corridors
 * through the same random walks over a small town: in a step they must first agree on the corners
 * and the pulled path, then on position and polygons after one shared move. Detour's answer steers
 * the walk, so the code under test cannot lead it astray. The other test rebuilds the mesh under a
 * walking agent and compares it, frame by frame, with an agent created afterwards.
 */
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/nav/AgentCorridor.h"
#include "engine/nav/CorridorFunnel.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::CorridorFunnel;
using engine::NavMeshData;
using mechshift::testing::EngineTest;

constexpr int kCorners = 8;

class CorridorFunnelTest : public EngineTest {
 protected:
  void box(glm::vec3 centre, glm::vec3 size) {
    engine::Object& o = make("box");
    o.transform().setPosition(centre);
    o.addComponent<engine::BoxCollider>().setSize(size);
  }
  // Streets 8 wide between 12 x 12 buildings, cut into small tiles so corridors cross tile borders.
  std::shared_ptr<NavMeshData> town() {
    box({0, -0.5f, 0}, {80, 1, 80});
    // Centres lie 20 apart at -30, -10, 10 and 30; a building reaches 6 to either side, so 8 stay
    // free between two. They stand from y 0 to 8 on the floor's top.
    for (int x = 0; x < 4; ++x)
      for (int z = 0; z < 4; ++z) box({-30.0f + 20.0f * x, 4, -30.0f + 20.0f * z}, {12, 8, 12});
    engine::NavMeshBuildSettings settings;
    settings.tileSize = 32;
    // Must come before navMesh(), so that the mesh handed out is built with the small tiles.
    nav().setBuildSettings(settings);
    return nav().navMesh();
  }
  engine::NavigationSystem& nav() { return engine.system<engine::NavigationSystem>(); }
};

// What Detour's own corridor says, against ours and the funnel, bit for bit, frame after frame of a walk
// that also strays off its corridor (which grows the corridor at its front) and replans on the way.
// Some corridors double back over their first polygons, as a corridor may after strays. A second funnel
// follows our corridor by its stamps, as agents do: a change to the corridor its stamp did not tell of
// would leave that funnel on the polygons it had.
TEST_F(CorridorFunnelTest, CorridorAndFunnelMoveAndPullAsDetourDoesWhileAgentsWalkStrayAndReplan) {
  const std::shared_ptr<NavMeshData> mesh = town();
  ASSERT_GT(mesh->tileCount(), 4);
  const dtQueryFilter filter = NavMeshData::makeFilter(-1);
  dtNavMeshQuery& query = *mesh->query();
  // The fixed seed makes a failing walk and step come up again on the next run with the same
  // standard library.
  std::mt19937 rng(21);
  std::uniform_real_distribution<float> coordinate(-38.0f, 38.0f);
  // Draws until a point lies within 2 of the mesh. The middle of a building is 6 from its walls
  // and 8 below its roof, so such a draw misses and is repeated.
  auto randomPoint = [&] {
    while (true)
      if (auto hit = mesh->samplePosition({coordinate(rng), 0, coordinate(rng)}, 2.0f, -1)) return hit->position;
  };

  // Both outlive the walks, so whatever they keep from one corridor is still there when the next
  // is set. Only the second is passed a stamp.
  CorridorFunnel funnel, stamped;
  engine::AgentCorridor ours(NavMeshData::kMaxPathPolys);
  dtPathCorridor corridor;
  ASSERT_TRUE(corridor.init(NavMeshData::kMaxPathPolys));
  int checkedFrames = 0, strays = 0, tileCrossings = 0, stepsInOnePolygon = 0;
  for (int walk = 0; walk < 30; ++walk) {
    glm::vec3 start = randomPoint(), start2;
    const dtPolyRef startPoly = mesh->findNearest(start, mesh->searchExtents(), filter, start2);
    corridor.reset(startPoly, &start2.x);
    ours.reset(startPoly, &start2.x);
    // Replans from where Detour's corridor stands now and gives both corridors the same polygons
    // and end point, so later differences come from their own moves.
    auto plan = [&](glm::vec3 target) {
      const glm::vec3 from(corridor.getPos()[0], corridor.getPos()[1], corridor.getPos()[2]);
      NavMeshData::PolyPath path = mesh->findPolyPath(corridor.getFirstPoly(), from, target, filter);
      ASSERT_NE(path.count, 0);
      std::vector<dtPolyRef> polys(path.polys, path.polys + path.count);
      // In one walk of four, a path A B C becomes A B A B C. The initializer list copies both
      // references before the vector grows, so reading them from polys itself is sound.
      if (walk % 4 == 3 && polys.size() > 2) polys.insert(polys.begin(), {polys[0], polys[1]});
      corridor.setCorridor(&path.end.x, polys.data(), static_cast<int>(polys.size()));
      ours.setCorridor(&path.end.x, polys.data(), static_cast<int>(polys.size()));
    };
    plan(randomPoint());
    for (int step = 0; step < 600; ++step) {
      SCOPED_TRACE(testing::Message() << "walk " << walk << " step " << step);
      float expected[3 * kCorners], got[3 * kCorners];
      unsigned char expectedFlags[kCorners], gotFlags[kCorners];
      dtPolyRef expectedPolys[kCorners], gotPolys[kCorners];
      const int n = corridor.findCorners(expected, expectedFlags, expectedPolys, kCorners, &query, &filter);
      ASSERT_EQ(funnel.findCorners(query, corridor.getPos(), corridor.getTarget(), corridor.getPath(),
                                   corridor.getPathCount(), got, gotFlags, gotPolys, kCorners),
                n);
      // Only the first n corners are compared, since n may be less than the capacity. Comparing
      // bytes is stricter than comparing floats: 0 and -0 would differ.
      ASSERT_EQ(std::memcmp(expected, got, sizeof(float) * 3 * n), 0);
      ASSERT_EQ(std::memcmp(expectedFlags, gotFlags, n), 0);
      ASSERT_EQ(std::memcmp(expectedPolys, gotPolys, sizeof(dtPolyRef) * n), 0);
      ASSERT_EQ(stamped.findCorners(query, ours.position(), ours.target(), ours.path(), ours.count(), got, gotFlags,
                                    gotPolys, kCorners, ours.stamp()),
                n);
      ASSERT_EQ(std::memcmp(expected, got, sizeof(float) * 3 * n), 0);
      ASSERT_EQ(std::memcmp(expectedFlags, gotFlags, n), 0);
      ASSERT_EQ(std::memcmp(expectedPolys, gotPolys, sizeof(dtPolyRef) * n), 0);

      const glm::vec3 pos(corridor.getPos()[0], corridor.getPos()[1], corridor.getPos()[2]);
      const glm::vec3 target(corridor.getTarget()[0], corridor.getTarget()[1], corridor.getTarget()[2]);
      const std::vector<glm::vec3> whole = mesh->straightPath(pos, target, corridor.getPath(), corridor.getPathCount());
      std::vector<glm::vec3> pulled;
      funnel.straightPath(query, &pos.x, &target.x, corridor.getPath(), corridor.getPathCount(), pulled);
      ASSERT_EQ(pulled, whole);
      // The vector still holds the first funnel's result here, so straightPath has to replace its
      // contents, not append to them.
      stamped.straightPath(query, &pos.x, &target.x, ours.path(), ours.count(), pulled, ours.stamp());
      ASSERT_EQ(pulled, whole);
      float length = 0.0f;
      for (std::size_t i = 1; i < whole.size(); ++i) length += glm::distance(whole[i - 1], whole[i]);
      // Compared without tolerance, so pathLength must arrive at the very float that adding the
      // segments from front to back gives.
      ASSERT_EQ(funnel.pathLength(query, &pos.x, &target.x, corridor.getPath(), corridor.getPathCount()), length);
      ++checkedFrames;

      // The walk ends when no corner is left, or when the only one is the path's end and nearer
      // than 0.5. Testing n == 0 first keeps the index n - 1 from going below zero.
      if (n == 0 || ((expectedFlags[n - 1] & DT_STRAIGHTPATH_END) && n == 1 &&
                     glm::distance(pos, glm::vec3(expected[0], expected[1], expected[2])) < 0.5f))
        break;
      glm::vec3 toward = glm::vec3(expected[0], pos.y, expected[2]) - pos;
      // Steps are 0.4 long, or just the rest of the way when the corner is nearer, which avoids
      // overshooting it and normalizing a zero vector.
      glm::vec3 move = glm::length(toward) > 0.4f ? glm::normalize(toward) * 0.4f : toward;
      if (step % 9 == 4) {
        move = glm::vec3(-move.z, 0, move.x) * 4.0f;  // a shove sideways, off the corridor
        ++strays;
      }
      auto tileOf = [&](dtPolyRef ref) {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        mesh->mesh().getTileAndPolyByRef(ref, &tile, &poly);
        return tile;
      };
      const dtMeshTile* firstTile = tileOf(corridor.getFirstPoly());
      const glm::vec3 wanted = pos + move;
      // Copied before the move, as path() would show only the new polygons afterwards.
      const std::vector<dtPolyRef> before(ours.path(), ours.path() + ours.count());
      const std::uint64_t stampBefore = ours.stamp();
      ASSERT_TRUE(corridor.movePosition(&wanted.x, &query, &filter));
      ASSERT_TRUE(ours.movePosition(&wanted.x, query, filter));
      ASSERT_EQ(std::memcmp(ours.position(), corridor.getPos(), sizeof(float) * 3), 0);
      const std::vector<dtPolyRef> after(ours.path(), ours.path() + ours.count());
      ASSERT_EQ(after, std::vector<dtPolyRef>(corridor.getPath(), corridor.getPath() + corridor.getPathCount()));
      // Changed polygons must bring a new stamp. The reverse is not demanded of a single step,
      // only counted and judged at the end.
      if (after != before)
        ASSERT_NE(ours.stamp(), stampBefore);
      else
        stepsInOnePolygon += ours.stamp() == stampBefore;
      tileCrossings += tileOf(corridor.getFirstPoly()) != firstTile;
      // Steps 96, 290 and 484 head for a new random point; 193, 387 and 581 plan again to the
      // target they already had.
      if (step % 97 == 96) plan(step % 2 ? target : randomPoint());
    }
  }
  // These minimums make sure that the random walks really met the cases the test is about.
  EXPECT_GT(checkedFrames, 1000);
  EXPECT_GT(strays, 50);
  EXPECT_GT(tileCrossings, 20);
  EXPECT_GT(stepsInOnePolygon, checkedFrames / 2) << "steps that change nothing keep the corridor's stamp";
}

// Polygon references name different polygons in different meshes, so an agent moved onto a rebuilt
// mesh must not steer by portals it kept from the old one: it walks exactly as a newcomer does. The
// whole level moves a little sideways, so the new mesh has the same polygons in other places.
TEST_F(CorridorFunnelTest, AnAgentOnARebuiltMeshSteersByTheNewMesh) {
  engine::Object& level = make("level");
  // Parts are placed relative to the level object, so moving that one object later shifts the
  // floor and both walls together.
  auto part = [&](glm::vec3 centre, glm::vec3 size) {
    engine::Object& o = make("part", &level);
    o.transform().setLocalPosition(centre);
    o.addComponent<engine::BoxCollider>().setSize(size);
  };
  part({0, -0.5f, 0}, {40, 1, 40});
  part({-15, 1, 0}, {10, 2, 1});  // a wall across the floor with a gap at x = -8
  // The walls span x -20 to -10 and -6 to 18, so the short way to the goal bends through the gap
  // between them.
  part({6, 1, 0}, {24, 2, 1});
  engine::NavMeshBuildSettings oneTile;
  oneTile.tileSize = 512;
  ASSERT_TRUE(nav().setBuildSettings(oneTile));
  // Holding the old mesh keeps its address in use, so the later inequality cannot fail because a
  // new mesh was allocated in the same place.
  const std::shared_ptr<NavMeshData> before = nav().navMesh();

  auto agentAt = [&](glm::vec3 at) -> engine::NavMeshAgent& {
    engine::Object& o = make("robot");
    o.transform().setPosition(at);
    return o.addComponent<engine::NavMeshAgent>();
  };
  const glm::vec3 goal(12, 0, 12);
  engine::NavMeshAgent& veteran = agentAt({-12, 0, -12});
  ASSERT_TRUE(veteran.setDestination(goal));
  frames(30);

  level.transform().setPosition({1.5f, 0, 0});
  nav().invalidate();
  ASSERT_NE(nav().navMesh(), before);
  // A Detour reference encodes tile and polygon indices. With one tile and equal counts, old
  // references can still name polygons in the new mesh, so stale portals would not show up as
  // invalid references.
  ASSERT_EQ(nav().navMesh()->polygonCount(), before->polygonCount());
  engine::NavMeshAgent& newcomer = agentAt(veteran.transform().position());
  ASSERT_TRUE(newcomer.setDestination(goal));
  frames(1);
  ASSERT_TRUE(veteran.hasPath());
  // The frame limit keeps an agent that never arrives from hanging the test; the distance check
  // after the loop then fails.
  for (int frame = 0; frame < 1200 && veteran.hasPath(); ++frame) {
    ASSERT_EQ(veteran.pathCorners(), newcomer.pathCorners()) << "frame " << frame;
    ASSERT_EQ(veteran.remainingDistance(), newcomer.remainingDistance()) << "frame " << frame;
    ASSERT_EQ(veteran.transform().position(), newcomer.transform().position()) << "frame " << frame;
    frames(1);
  }
  EXPECT_LT(glm::distance(veteran.transform().position(), goal), 0.1f);
}

}  // namespace
