#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::NavMeshAgent;
using engine::NavMeshPathStatus;
using mechshift::testing::EngineTest;

class NavAgentTest : public EngineTest {
 protected:
  engine::Object& box(const char* name, glm::vec3 centre, glm::vec3 size) {
    engine::Object& o = make(name);
    o.transform().setPosition(centre);
    o.addComponent<engine::BoxCollider>().setSize(size);
    return o;
  }
  // A 40 x 40 floor with its top at y = 0.
  void floor() { box("floor", {0, -0.5f, 0}, {40, 1, 40}); }
  NavMeshAgent& agent(glm::vec3 at) {
    engine::Object& o = make("robot");
    o.transform().setPosition(at);
    return o.addComponent<NavMeshAgent>();
  }
  // Runs frames until the agent has no path left, at most `limit` seconds; returns the seconds taken.
  double walk(NavMeshAgent& a, double limit = 30.0) {
    double start = engine.clock().time;
    while (a.hasPath() && engine.clock().time - start < limit) frames(1);
    return engine.clock().time - start;
  }
  static float flatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
};

TEST_F(NavAgentTest, ReachesItsDestinationAndStops) {
  floor();
  NavMeshAgent& a = agent({-10, 0, 0});
  const glm::vec3 target(10, 0, 5);
  ASSERT_TRUE(a.setDestination(target));
  EXPECT_TRUE(a.hasPath());
  EXPECT_FALSE(a.pathPending());
  EXPECT_EQ(a.pathStatus(), NavMeshPathStatus::Complete);
  EXPECT_NEAR(a.remainingDistance(), glm::distance(glm::vec3(-10, 0, 0), target), 0.05f);

  frames(60);
  const glm::vec3 after1s = a.transform().position();
  EXPECT_GT(flatDistance(after1s, {-10, 0, 0}), 2.0f);  // accelerating at 8 up to 3.5 units per second
  EXPECT_LT(flatDistance(after1s, {-10, 0, 0}), 3.5f);
  EXPECT_NEAR(a.remainingDistance(), glm::distance(after1s, target), 0.05f);

  double took = walk(a);
  EXPECT_FALSE(a.hasPath());
  EXPECT_LT(took, 6.0);  // 20.6 units at 3.5 per second, plus speeding up and braking
  EXPECT_LT(flatDistance(a.transform().position(), target), 0.02f);
  EXPECT_NEAR(a.transform().position().y, 0.0f, 0.1f);
  EXPECT_LT(a.remainingDistance(), 0.02f);
  EXPECT_EQ(glm::length(a.velocity()), 0.0f);

  const glm::vec3 stopped = a.transform().position();
  frames(60);
  EXPECT_EQ(a.transform().position(), stopped);
}

TEST_F(NavAgentTest, StopsShortByTheStoppingDistanceAndFacesWhereItWent) {
  floor();
  NavMeshAgent& a = agent({0, 0, -10});
  a.setStoppingDistance(3.0f);
  ASSERT_TRUE(a.setDestination({0, 0, 10}));
  frames(2);
  // Turning is limited to the angular speed: from facing +z already, nothing to turn here.
  EXPECT_NEAR(a.transform().forward().z, 1.0f, 1e-3f);
  walk(a);
  EXPECT_NEAR(a.transform().position().z, 7.0f, 0.1f);
  EXPECT_NEAR(a.remainingDistance(), 3.0f, 0.1f);

  // Sent back, it turns round at no more than 120 degrees a second.
  ASSERT_TRUE(a.setDestination({0, 0, -10}));
  frames(30);
  const glm::vec3 f = a.transform().forward();
  const float turned = glm::degrees(std::acos(glm::clamp(f.z, -1.0f, 1.0f)));
  EXPECT_NEAR(turned, 60.0f, 3.0f);
  frames(60);
  EXPECT_NEAR(a.transform().forward().z, -1.0f, 1e-3f);
}

TEST_F(NavAgentTest, WalksAroundAnObstacleWithoutEnteringIt) {
  floor();
  box("wall", {0, 1, 0}, {20, 2, 1});
  NavMeshAgent& a = agent({3, 0, -6});
  ASSERT_TRUE(a.setDestination({3, 0, 6}));
  ASSERT_EQ(a.pathStatus(), NavMeshPathStatus::Complete);
  EXPECT_GT(a.remainingDistance(), 20.0f);
  int frame = 0;
  while (a.hasPath() && frame++ < 1200) {
    frames(1);
    const glm::vec3 p = a.transform().position();
    // The agent's body (radius 0.5) never overlaps the wall.
    ASSERT_FALSE(std::abs(p.x) < 10.45f && std::abs(p.z) < 0.95f) << "at " << p.x << ", " << p.z;
  }
  EXPECT_LT(flatDistance(a.transform().position(), {3, 0, 6}), 0.02f);
}

TEST_F(NavAgentTest, AnUnreachableDestinationEndsAtTheNearestPointWithoutHanging) {
  floor();
  box("island", {40, -0.5f, 0}, {10, 1, 10});
  NavMeshAgent& a = agent({0, 0, 0});
  ASSERT_TRUE(a.setDestination({40, 0, 0}));
  EXPECT_EQ(a.pathStatus(), NavMeshPathStatus::Partial);
  EXPECT_LT(walk(a), 10.0);
  EXPECT_NEAR(a.transform().position().x, 19.5f, 0.2f);
  EXPECT_EQ(a.pathStatus(), NavMeshPathStatus::Partial);
  // Nowhere near the mesh at all: refused.
  EXPECT_FALSE(a.setDestination({0, 0, 500}));
  EXPECT_EQ(a.pathStatus(), NavMeshPathStatus::Invalid);
}

TEST_F(NavAgentTest, BaseOffsetKeepsTheAgentAtHoverHeight) {
  floor();
  box("ramp base", {0, 1, 10}, {10, 2, 6});  // a block 2 high ahead, reached by no ramp
  NavMeshAgent& a = agent({-10, 10, 0});     // a jet spawned at its hover height
  a.setBaseOffset(10.0f);
  ASSERT_TRUE(a.setDestination({10, 0, 0}));
  EXPECT_NEAR(a.transform().position().y, 10.0f, 0.1f);
  while (a.hasPath()) {
    frames(1);
    ASSERT_NEAR(a.transform().position().y, 10.0f, 0.1f);
  }
  EXPECT_NEAR(a.transform().position().x, 10.0f, 0.02f);
  // Sinking after death: the offset falls and the object follows it down.
  for (int i = 0; i < 30; ++i) {
    a.setBaseOffset(a.baseOffset() - 10.0f * engine.clock().deltaTime);
    frames(1);
    EXPECT_NEAR(a.transform().position().y, a.baseOffset(), 0.1f);
  }
  EXPECT_LT(a.transform().position().y, 5.5f);
}

TEST_F(NavAgentTest, AStoppedAgentBrakesAndHoldsThenResumes) {
  floor();
  NavMeshAgent& a = agent({-15, 0, 0});
  ASSERT_TRUE(a.setDestination({15, 0, 0}));
  frames(120);
  a.setStopped(true);
  frames(60);  // braking from 3.5 at 8 takes under half a second
  const glm::vec3 held = a.transform().position();
  frames(60);
  EXPECT_EQ(a.transform().position(), held);
  EXPECT_TRUE(a.hasPath());
  a.setStopped(false);
  walk(a);
  EXPECT_LT(flatDistance(a.transform().position(), {15, 0, 0}), 0.02f);

  // Speed 0 holds it too (the wander idles that way).
  ASSERT_TRUE(a.setDestination({-15, 0, 0}));
  a.setSpeed(0.0f);
  frames(60);
  EXPECT_LT(flatDistance(a.transform().position(), {15, 0, 0}), 0.02f);
}

TEST_F(NavAgentTest, MovingTheObjectByHandCarriesTheAgentAlongTheMesh) {
  floor();
  box("wall", {0, 1, 5}, {10, 2, 1});
  NavMeshAgent& a = agent({0, 0, 0});
  frames(1);
  // A chase step straight at the wall: the agent slides up to it but not into it.
  for (int i = 0; i < 60; ++i) {
    a.transform().setPosition(a.transform().position() + glm::vec3(0, 0.3f, 0.2f));
    frames(1);
  }
  EXPECT_NEAR(a.transform().position().z, 4.0f, 0.15f);
  EXPECT_NEAR(a.transform().position().y, 0.0f, 0.1f);
  // A path planned now starts from where the agent was pushed to.
  ASSERT_TRUE(a.setDestination({0, 0, -5}));
  EXPECT_NEAR(a.remainingDistance(), 9.0f, 0.2f);
  // A teleport far across the floor is taken as such.
  a.transform().setPosition({-15, 0, -15});
  frames(1);
  EXPECT_LT(flatDistance(a.transform().position(), {-15, 0, -15}), 0.05f);
  walk(a);
  EXPECT_LT(flatDistance(a.transform().position(), {0, 0, -5}), 0.02f);
  // warp moves it at once and drops the path.
  ASSERT_TRUE(a.setDestination({10, 0, 10}));
  ASSERT_TRUE(a.warp({12, 0, -12}));
  EXPECT_FALSE(a.hasPath());
  EXPECT_LT(flatDistance(a.transform().position(), {12, 0, -12}), 0.01f);
  EXPECT_FALSE(a.warp({500, 0, 0}));
}

TEST_F(NavAgentTest, NonFiniteInputIsRefusedWithALogLine) {
  floor();
  NavMeshAgent& a = agent({0, 0, 0});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(a.setDestination({nan, 0, 0}));
  EXPECT_TRUE(log.contains("NavMeshAgent.setDestination: rejected a non-finite destination"));
  a.setSpeed(nan);
  a.setBaseOffset(std::numeric_limits<float>::infinity());
  EXPECT_FLOAT_EQ(a.speed(), 3.5f);
  EXPECT_FLOAT_EQ(a.baseOffset(), 0.0f);
  EXPECT_TRUE(log.contains("NavMeshAgent.speed: rejected a non-finite value"));
  EXPECT_TRUE(log.contains("NavMeshAgent.baseOffset: rejected a non-finite value"));
  EXPECT_FALSE(a.warp({0, nan, 0}));
  EXPECT_EQ(a.calculatePath({nan, 0, 0}).status, NavMeshPathStatus::Invalid);
  // A NaN written into the transform does not stick.
  frames(1);
  a.transform().setPosition({nan, 0, 0});
  frames(1);
  EXPECT_TRUE(std::isfinite(a.transform().position().x));
  ASSERT_TRUE(a.setDestination({5, 0, 0}));
  walk(a);
  EXPECT_LT(flatDistance(a.transform().position(), {5, 0, 0}), 0.02f);
}

TEST_F(NavAgentTest, AnAgentOffTheMeshSaysSoOnceAndStaysPut) {
  floor();
  NavMeshAgent& a = agent({0, 50, 0});
  frames(10);
  EXPECT_FALSE(a.isOnNavMesh());
  EXPECT_EQ(log.count("NavMeshAgent on 'robot' is not close enough to the navigation mesh"), 1);
  EXPECT_FALSE(a.setDestination({1, 0, 1}));
  EXPECT_EQ(a.transform().position(), glm::vec3(0, 50, 0));
  // Brought down to the floor it joins the mesh.
  a.transform().setPosition({0, 0.5f, 0});
  frames(1);
  EXPECT_TRUE(a.isOnNavMesh());
  EXPECT_TRUE(a.setDestination({1, 0, 1}));
}

TEST_F(NavAgentTest, TemplateCopiesTakeTheSettingsAndWalkOnTheirOwn) {
  floor();
  engine::Object& robot = engine.templates().add("Robot", [](engine::Object& root) {
    NavMeshAgent& a = root.addComponent<NavMeshAgent>();
    a.setSpeed(6.0f);
    a.setBaseOffset(2.0f);
    a.setStoppingDistance(1.0f);
  });
  engine::Object& first = engine::Templates::instantiate(robot, {-10, 2, 0}, glm::quat(1, 0, 0, 0));
  engine::Object& second = engine::Templates::instantiate(robot, {-10, 2, 5}, glm::quat(1, 0, 0, 0));
  NavMeshAgent& a = *first.getComponent<NavMeshAgent>();
  NavMeshAgent& b = *second.getComponent<NavMeshAgent>();
  EXPECT_FLOAT_EQ(b.speed(), 6.0f);
  EXPECT_FLOAT_EQ(b.baseOffset(), 2.0f);
  EXPECT_FLOAT_EQ(b.stoppingDistance(), 1.0f);
  ASSERT_TRUE(a.setDestination({10, 0, 0}));
  ASSERT_TRUE(b.setDestination({10, 0, 5}));
  frames(30);
  engine::Object::destroy(&first);  // mid-walk
  walk(b);
  EXPECT_NEAR(b.transform().position().x, 9.0f, 0.1f);
  EXPECT_NEAR(b.transform().position().y, 2.0f, 0.1f);
  // The template itself never joined the mesh.
  EXPECT_EQ(robot.transform().position(), glm::vec3(0.0f));
}

// Same scene, same commands: the same positions, bit for bit.
TEST(NavAgentDeterminismTest, TwoRunsMoveAgentsIdentically) {
  auto run = [] {
    engine::Engine engine;
    engine.scenes().createScene("Run");
    engine::Scene& scene = engine.scenes().activeScene();
    engine::Object& ground = scene.createObject("floor");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<engine::BoxCollider>().setSize({40, 1, 40});
    engine::Object& wall = scene.createObject("wall");
    wall.transform().setPosition({0, 1, 0});
    wall.addComponent<engine::BoxCollider>().setSize({20, 2, 1});
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 6; ++i) {
      engine::Object& o = scene.createObject("robot");
      o.transform().setPosition({-12.0f + 4.0f * i, 0, -8});
      agents.push_back(&o.addComponent<NavMeshAgent>());
    }
    std::vector<glm::vec3> trace;
    for (int frame = 0; frame < 400; ++frame) {
      if (frame % 100 == 0)
        for (std::size_t i = 0; i < agents.size(); ++i)
          agents[i]->setDestination(
              {float(frame % 200 == 0 ? 10 - 3 * int(i) : -10 + 3 * int(i)), 0, frame % 200 == 0 ? 8.0f : -8.0f});
      engine.step();
      for (auto* a : agents) trace.push_back(a->transform().position());
    }
    return trace;
  };
  EXPECT_EQ(run(), run());
}

}  // namespace
