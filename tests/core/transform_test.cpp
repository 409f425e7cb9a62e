/*
 * Checks the rotation conventions, the parent and child transforms, and the lookups for components
 * and tagged objects. The math tests convert angles to quaternions and back and compare vectors
 * within a small tolerance. The scene tests build small hierarchies through the engine fixture,
 * then read world poses or run queries with some objects switched off. Inactive objects are left
 * out of the queries unless the caller passes true.
 */
#include <glm/gtc/epsilon.hpp>

#include "engine/core/Find.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Transform;
using mechshift::testing::EngineTest;

// Compares each component on its own; the tolerance absorbs float error from the trigonometry.
void expectNear(glm::vec3 actual, glm::vec3 expected, float eps = 1e-3f) {
  EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, eps)))
      << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", " << expected.y << ", "
      << expected.z << ")";
}

TEST(TransformMathTest, EulerAnglesReadBackInRange) {
  struct Case {
    glm::vec3 in, out;
  };
  // The quaternion keeps no turn count or sign of the angle, so -90 comes back as 270 and 360 as
  // 0.
  for (const Case& c :
       {Case{{0, -90, 0}, {0, 270, 0}}, Case{{-30, 0, 0}, {330, 0, 0}}, Case{{10, 20, 30}, {10, 20, 30}},
        Case{{0, 360, 0}, {0, 0, 0}}, Case{{0, 0, -45}, {0, 0, 315}}}) {
    glm::vec3 back = Transform::toEuler(Transform::fromEuler(c.in));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    expectNear(back, c.out);
  }
}

TEST(TransformMathTest, YawTurnsForwardTowardRightInALeftHandedFrame) {
  glm::quat yaw90 = Transform::fromEuler({0, 90, 0});
  expectNear(yaw90 * glm::vec3(0, 0, 1), {1, 0, 0});
  // Positive pitch looks down, as in the game's cameras.
  expectNear(Transform::fromEuler({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
  // The direction is not of unit length; equal x and z parts give a yaw of 45 degrees.
  glm::quat look = Transform::lookRotation({1, 0, 1});
  expectNear(Transform::toEuler(look), {0, 45, 0});
}

TEST_F(EngineTest, ChildFollowsParentAndLookAtFacesTarget) {
  engine::Object& parent = make("parent");
  engine::Object& child = make("child", &parent);
  parent.transform().setPosition({10, 0, 0});
  parent.transform().setEulerAngles({0, 90, 0});
  parent.transform().setLocalScale({2, 2, 2});
  // Scale, rotation and translation apply in that order: (0,0,1) doubles to (0,0,2), the yaw turns
  // it to (2,0,0), and the parent's position makes it (12,0,0).
  child.transform().setLocalPosition({0, 0, 1});
  expectNear(child.transform().position(), {12, 0, 0});
  expectNear(parent.transform().inverseTransformPoint({12, 0, 0}), {0, 0, 1});
  expectNear(child.transform().forward(), {1, 0, 0});
  expectNear(child.transform().right(), {0, 0, -1});

  child.setParent(nullptr);  // keeps its world pose
  expectNear(child.transform().position(), {12, 0, 0});
  child.transform().lookAt({12, 0, 10});
  expectNear(child.transform().forward(), {0, 0, 1});
}

TEST_F(EngineTest, QueriesSkipInactiveUnlessAsked) {
  struct Marker : engine::Component {};
  engine::Object& root = make("root");
  engine::Object& hidden = make("hidden", &root);
  engine::Object& leaf = make("leaf", &hidden);
  leaf.addComponent<Marker>();
  hidden.setActive(false);
  // The leaf is itself active, but its switched-off parent hides it from the search.
  EXPECT_EQ(root.getComponentInChildren<Marker>(), nullptr);
  EXPECT_NE(root.getComponentInChildren<Marker>(true), nullptr);
  // The search includes the object it starts from.
  EXPECT_EQ(leaf.getComponentsInChildren<Marker>(true).size(), 1u);
  EXPECT_EQ(scene().find("root/hidden/leaf"), &leaf);
  EXPECT_EQ(leaf.path(), "root/hidden/leaf");
  EXPECT_FALSE(leaf.activeInHierarchy());
  EXPECT_TRUE(leaf.activeSelf());
}

}  // namespace

namespace {

struct Beacon : engine::Component {};

TEST_F(EngineTest, FindByTagAndTypeSeesActiveObjectsOfRunningScenes) {
  engine::Object& hidden = make("hidden");
  hidden.setTag("Player");
  hidden.addComponent<Beacon>();
  // This one has both the tag and the component, so being inactive is the sole reason for the
  // queries to pass it over.
  hidden.setActive(false);
  engine::Object& holder = make("holder");
  engine::Object& player = make("player", &holder);
  player.setTag("Player");
  player.addComponent<Beacon>();
  engine::Object& kept = make("kept");
  kept.setTag("Player");
  // A kept object is still found by tag, listed after those of the active scene.
  engine::Object::dontDestroyOnLoad(kept);

  EXPECT_EQ(engine::Find::withTag("Player"), &player) << "the active scene comes first; inactive ones are skipped";
  EXPECT_EQ(engine::Find::allWithTag("Player"), (std::vector<engine::Object*>{&player, &kept}));
  // Stale entries, more of them than the real result has, show up if the list is appended to or
  // partly overwritten.
  std::vector<engine::Object*> list{&hidden, &hidden, &hidden};
  engine::Find::allWithTag("Player", list);
  EXPECT_EQ(list, (std::vector<engine::Object*>{&player, &kept})) << "a kept list is emptied first";
  EXPECT_EQ(engine::Find::withTag("Nobody"), nullptr);
  EXPECT_EQ(engine::Find::objectOfType<Beacon>(), player.getComponent<Beacon>());
  EXPECT_EQ(engine::Find::objectsOfType<Beacon>(true).size(), 2u);
  EXPECT_EQ(engine::Find::objectsOfType<Beacon>().size(), 1u);
}

}  // namespace
