/*
 * Tests how a scene becomes a navigation mesh and how that mesh follows scene loads. Objects with
 * colliders are placed first, then static NavMesh queries show what was built: a sample that fails
 * at floor height means something blocks the ground there. Counters on the navigation system tell
 * builds from reuse when scenes change, and a persistent agent is followed from one scene's mesh
 * to the next. The last test sidesteps the mesh and compares the collected triangles with a list
 * made by hand from the world matrices.
 */
#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshModifier.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/nav/SceneNavGeometry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::NavMesh;
using engine::NavMeshPathStatus;
using mechshift::testing::EngineTest;

engine::Object& box(engine::Scene& scene, const char* name, glm::vec3 centre, glm::vec3 size) {
  engine::Object& o = scene.createObject(name);
  o.transform().setPosition(centre);
  o.addComponent<engine::BoxCollider>().setSize(size);
  return o;
}

// A small town: a floor with a row of buildings.
void buildTown(engine::Scene& scene) {
  box(scene, "floor", {0, -0.5f, 0}, {60, 1, 60});
  // Buildings stand at x -15, -5, 5 and 15. Each is 6 wide, so the first covers -18 to -12 and 4
  // units stay open between neighbours.
  for (int i = 0; i < 4; ++i) box(scene, "building", {-15.0f + 10.0f * i, 3, 0}, {6, 6, 6});
}

class NavSceneTest : public EngineTest {
 protected:
  engine::NavigationSystem& nav() { return engine.system<engine::NavigationSystem>(); }
};

TEST_F(NavSceneTest, TheMeshIsBuiltOncePerLoadAndReusedWhenTheSameSceneComesBack) {
  engine.scenes().registerScene("Town", 1, buildTown);
  engine.scenes().registerScene("Field", 2, [](engine::Scene& s) { box(s, "floor", {0, -0.5f, 0}, {30, 1, 30}); });

  engine.scenes().loadSceneNow("Town");
  ASSERT_EQ(NavMesh::calculatePath({-20, 0, -5}, {-20, 0, 5}, -1).status, NavMeshPathStatus::Complete);
  EXPECT_FALSE(NavMesh::samplePosition({-15, 0.1f, 0}, 1.0f, -1)) << "inside a building";
  EXPECT_TRUE(NavMesh::samplePosition({-20, 0, 20}, 0.5f, -1));
  EXPECT_EQ(nav().buildCount(), 1);
  // Kept to compare by identity at the end: coming back to Town must give this very mesh, not an
  // equal one.
  auto town = nav().navMesh();
  NavMesh::samplePosition({0, 0, 20}, 1.0f, -1);
  EXPECT_EQ(nav().buildCount(), 1) << "one build serves every query of the load";

  engine.scenes().loadSceneNow("Field");
  EXPECT_FALSE(NavMesh::samplePosition({-20, 0, 20}, 0.5f, -1)) << "the field is smaller";
  EXPECT_EQ(nav().buildCount(), 2);

  engine.scenes().loadSceneNow("Town");
  EXPECT_TRUE(NavMesh::samplePosition({-20, 0, 20}, 0.5f, -1));
  EXPECT_EQ(nav().buildCount(), 2);
  EXPECT_EQ(nav().cacheHits(), 1);
  EXPECT_EQ(nav().navMesh(), town);
}

TEST_F(NavSceneTest, OnlyStaticSolidCollidersOfActiveObjectsBecomeGround) {
  box(scene(), "floor", {0, -0.5f, 0}, {60, 1, 60});
  struct Case {
    const char* name;
    glm::vec3 centre;
    void (*setUp)(engine::Object&);
    bool blocks;  // the floor under the box is gone
  };
  const Case cases[] = {
      {"static box", {-20, 1, -20}, [](engine::Object&) {}, true},
      {"trigger",
       {-10, 1, -20},
       [](engine::Object& o) { o.getComponent<engine::BoxCollider>()->setIsTrigger(true); },
       false},
      {"under a rigid body",
       {0, 1, -20},
       [](engine::Object& o) { o.addComponent<engine::Rigidbody>().setIsKinematic(true); },
       false},
      {"inactive", {10, 1, -20}, [](engine::Object& o) { o.setActive(false); }, false},
      {"disabled collider",
       {20, 1, -20},
       [](engine::Object& o) { o.getComponent<engine::BoxCollider>()->setEnabled(false); },
       false},
      {"left out by a modifier",
       {-20, 1, 0},
       [](engine::Object& o) { o.addComponent<engine::NavMeshModifier>().ignoreFromBuild = true; },
       false},
      {"on an agent", {-10, 1, 0}, [](engine::Object& o) { o.addComponent<engine::NavMeshAgent>(); }, false},
  };
  // All boxes are in place before the first query, because one build serves the queries after it.
  // Those of the cases stand on the floor, from y 0 to 2.
  for (const Case& c : cases) c.setUp(box(scene(), c.name, c.centre, {4, 2, 4}));
  // Round shapes block as their bounding boxes; a child collider under a rigid body goes with the body.
  engine::Object& rock = make("rock");
  rock.transform().setPosition({0, 1, 0});
  rock.addComponent<engine::SphereCollider>().setRadius(2.0f);
  engine::Object& trunk = make("tree");
  trunk.transform().setPosition({10, 2, 0});
  trunk.addComponent<engine::CapsuleCollider>().setRadius(2.0f);
  engine::Object& cart = make("cart");
  cart.addComponent<engine::Rigidbody>().setIsKinematic(true);
  box(scene(), "cart body", {20, 1, 0}, {4, 2, 4}).setParent(&cart);

  // A collider with a broken transform stays out of the mesh and says so; the rest is unharmed.
  box(scene(), "lost crate", {std::numeric_limits<float>::quiet_NaN(), 1, 10}, {4, 2, 4});

  // Asked at floor height with radius 0.5: the top of a blocking box, 2 up, and the open floor, at
  // least 2 to the side, are both out of reach, so a hit means the floor under the box is whole.
  for (const Case& c : cases)
    EXPECT_EQ(!NavMesh::samplePosition({c.centre.x, 0, c.centre.z}, 0.5f, -1), c.blocks) << c.name;
  EXPECT_TRUE(log.contains("Navigation: left out the BoxCollider on 'lost crate', its shape is not finite"));
  EXPECT_FALSE(NavMesh::samplePosition({0, 0, 0}, 0.5f, -1)) << "rock";
  EXPECT_FALSE(NavMesh::samplePosition({10, 0, 0}, 0.5f, -1)) << "tree";
  EXPECT_TRUE(NavMesh::samplePosition({20, 0, 0}, 0.5f, -1)) << "cart";
}

TEST_F(NavSceneTest, ModifiersSetTheAreaOfTheirSubtreeAndMeshCollidersAreGround) {
  engine::Object& ground = make("ground");
  // Corners are ordered so that both triangles face up: the edges (0, 0, 40) and (40, 0, 40) of
  // the first have the cross product (0, 1600, 0).
  ground.addComponent<engine::MeshCollider>().setMesh({{-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, {20, 0, -20}},
                                                      {0, 1, 2, 0, 2, 3});
  engine::Object& road = make("road");
  road.addComponent<engine::NavMeshModifier>().area = 3;
  // Its top is at -0.45 + 0.5 = 0.05, just above the ground, and it covers x 7 to 13. The modifier
  // sits on the parent, so the area has to be handed down.
  box(scene(), "tarmac", {10, -0.45f, 0}, {6, 1, 40}).setParent(&road);  // across the whole ground

  auto plain = NavMesh::samplePosition({-10, 0, 0}, 0.5f, NavMesh::kWalkableMask);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->area, 0);
  EXPECT_FALSE(NavMesh::samplePosition({10, 0.05f, 0}, 0.3f, NavMesh::kWalkableMask));
  auto onRoad = NavMesh::samplePosition({10, 0.05f, 0}, 0.3f, 1 << 3);
  ASSERT_TRUE(onRoad);
  EXPECT_EQ(onRoad->area, 3);
  // Pedestrians kept off the road cannot cross it; everyone else can.
  EXPECT_EQ(NavMesh::calculatePath({0, 0, 0}, {17, 0, 0}, NavMesh::kWalkableMask).status, NavMeshPathStatus::Partial);
  // The goal at x 17 is past the road's far edge at 13, and the road leaves no way round, so the
  // path is whole only when the mask lets area 3 in.
  EXPECT_EQ(NavMesh::calculatePath({0, 0, 0}, {17, 0, 0}, NavMesh::kAllAreas).status, NavMeshPathStatus::Complete);
}

TEST_F(NavSceneTest, AgentsOfAPersistentObjectFindTheNewMeshAfterALoad) {
  engine.scenes().registerScene("Town", 1, buildTown);
  engine.scenes().registerScene("Field", 2, [](engine::Scene& s) { box(s, "floor", {0, -0.5f, 0}, {30, 1, 30}); });
  engine.scenes().loadSceneNow("Town");
  engine::Object& drone = engine.scenes().activeScene().createObject("drone");
  engine::Object::dontDestroyOnLoad(drone);
  auto& agent = drone.addComponent<engine::NavMeshAgent>();
  // On Town's floor, which reaches x -30, but 5 outside the field, which ends at -15.
  ASSERT_TRUE(agent.setDestination({-20, 0, 10}));
  frames(30);
  engine.scenes().loadSceneNow("Field");
  frames(1);
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_TRUE(agent.hasPath()) << "its destination is planned again on the new mesh";
  EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::Partial) << "the destination is off the smaller field";
  while (agent.hasPath() && engine.clock().time < 30.0) frames(1);
  // The loop above gives up at 30 s of clock time, so a stuck agent fails the checks instead of
  // hanging the test. The goal is 5 from the field's edge, so a radius of 10 finds the nearest
  // point left on it, which is where the agent should have stopped.
  auto edge = NavMesh::samplePosition({-20, 0, 10}, 10.0f, -1);
  ASSERT_TRUE(edge);
  EXPECT_NEAR(edge->position.x, -14.5f, 0.35f);  // about an agent radius in from the side
  EXPECT_LT(glm::distance(agent.transform().position(), edge->position), 0.05f);
}

TEST_F(NavSceneTest, NestedObjectsGiveTheGeometryOfTheirWorldMatrices) {
  // A mirrored, scaled and turned yard with a shed, a barrel on it and a crate under a rigid body that
  // was added after the crate's collider.
  engine::Object& yard = make("yard");
  yard.transform().setLocalPose({3.5f, 0.25f, -7}, glm::angleAxis(0.7f, glm::normalize(glm::vec3(0.2f, 1, 0))),
                                {2, 1, -1.5f});
  auto& lawn = yard.addComponent<engine::BoxCollider>();
  lawn.setSize({20, 0.5f, 20});
  engine::Object& shed = make("shed", &yard);
  shed.transform().setLocalPose({-4, 1, 2}, glm::angleAxis(-1.1f, glm::vec3(0, 1, 0)), {1, 1.5f, 1});
  auto& walls = shed.addComponent<engine::BoxCollider>();
  walls.setCenter({0, 0.5f, 0});
  walls.setSize({3, 2, 4});
  engine::Object& barrel = make("barrel", &shed);
  barrel.transform().setLocalPose({0.5f, 2, 0}, glm::angleAxis(0.3f, glm::vec3(1, 0, 0)), {0.5f, 0.5f, 0.5f});
  auto& staves = barrel.addComponent<engine::CapsuleCollider>();
  staves.setRadius(0.6f);
  auto& lid = barrel.addComponent<engine::SphereCollider>();
  lid.setRadius(0.4f);
  engine::Object& ramp = make("ramp", &shed);
  ramp.transform().setLocalPosition({2, 0, -1});
  auto& slope = ramp.addComponent<engine::MeshCollider>();
  slope.setMesh({{0, 0, 0}, {2, 1, 0}, {2, 1, 2}, {0, 0, 2}}, {0, 1, 2, 0, 2, 3});
  engine::Object& crate = make("crate", &yard);
  crate.addComponent<engine::BoxCollider>().setSize({1, 1, 1});
  crate.addComponent<engine::Rigidbody>().setIsKinematic(true);

  // Entries follow the hierarchy, parent before child and children in the order made, because the
  // arrays are compared element by element. The crate has none, as its body keeps it out.
  engine::NavMeshGeometry expected;
  const int ground = engine::NavMeshGeometry::kWalkableArea;
  expected.addBox(yard.transform().localToWorld(), lawn.center(), lawn.size(), ground);
  expected.addBox(shed.transform().localToWorld(), walls.center(), walls.size(), ground);
  const glm::mat4 barrelToWorld = barrel.transform().localToWorld();
  // The capsule counts as its bounding box in local space, 2 * 0.6 wide and 2 high, turned and
  // scaled by the barrel's matrix.
  expected.addBox(barrelToWorld, staves.center(), {1.2f, 2.0f, 1.2f}, ground);
  // A sphere stays round under uneven scale and takes the longest matrix column: lengths of 1,
  // 0.75 and 0.5 would give a radius of 0.4 * 1.
  const float lidRadius =
      0.4f * std::max({glm::length(glm::vec3(barrelToWorld[0])), glm::length(glm::vec3(barrelToWorld[1])),
                       glm::length(glm::vec3(barrelToWorld[2]))});
  // The box is already in world space, hence the identity matrix; only its centre goes through the
  // barrel's.
  expected.addBox(glm::mat4(1.0f), glm::vec3(barrelToWorld * glm::vec4(lid.center(), 1.0f)), glm::vec3(2 * lidRadius),
                  ground);
  expected.addTriangles(ramp.transform().localToWorld(), slope.vertices(), slope.indices(), ground);

  const engine::NavMeshGeometry got = engine::SceneNavGeometry::collect(scene());
  // Must hold before memcmp, which reads this many floats from both arrays.
  ASSERT_EQ(got.vertices().size(), expected.vertices().size());
  EXPECT_EQ(std::memcmp(got.vertices().data(), expected.vertices().data(), got.vertices().size() * sizeof(float)), 0)
      << "same bits, zeros' signs included";
  EXPECT_EQ(got.indices(), expected.indices());
  EXPECT_EQ(got.areas(), expected.areas());
  EXPECT_EQ(got.solids().size(), expected.solids().size());
  EXPECT_EQ(got.hash(), expected.hash());
}

}  // namespace
