#include <algorithm>
#include <functional>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "tests/physics/HeapCount.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace {

using engine::Physics;
using engine::QueryTriggers;
using engine::RaycastHit;
using physics_test::PhysicsTest;

const glm::vec3 kForward(0.0f, 0.0f, 1.0f);

TEST_F(PhysicsTest, RaycastReportsTheNearestHitWithPointNormalAndDistance) {
  engine::Object& near = box("Near", {0.0f, 0.0f, 5.0f});
  box("Far", {0.0f, 0.0f, 10.0f});
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0.0f, 0.0f, 0.0f}, kForward * 3.0f, hit));  // direction need not be unit
  EXPECT_EQ(hit.collider, near.getComponent<engine::BoxCollider>());
  EXPECT_EQ(&hit.object(), &near);
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
  // Limited distance, zero direction and non-finite input.
  EXPECT_FALSE(Physics::raycast({0.0f, 0.0f, 0.0f}, kForward, 4.0f));
  EXPECT_TRUE(Physics::raycast({0.0f, 0.0f, 0.0f}, kForward, 4.6f));
  EXPECT_FALSE(Physics::raycast({0.0f, 0.0f, 0.0f}, glm::vec3(0.0f)));
  EXPECT_FALSE(Physics::raycast({0.0f, std::nanf(""), 0.0f}, kForward));
  EXPECT_FALSE(Physics::raycast({0.0f, 0.0f, 0.0f}, -kForward));
}

TEST_F(PhysicsTest, LayerMaskFiltersWhatARaySees) {
  engine::Object& glass = box("Glass", {0.0f, 0.0f, 5.0f});
  glass.setLayer(8);
  engine::Object& wall = box("Wall", {0.0f, 0.0f, 10.0f});
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0.0f, 0.0f, 0.0f}, kForward, hit));
  EXPECT_EQ(&hit.object(), &glass);
  ASSERT_TRUE(Physics::raycast({0.0f, 0.0f, 0.0f}, kForward, hit, Physics::kInfinity, ~(1 << 8)));
  EXPECT_EQ(&hit.object(), &wall);
  EXPECT_FALSE(Physics::raycast({0.0f, 0.0f, 0.0f}, kForward, Physics::kInfinity, 1 << 3));
  // The ignore-raycast layer is left out of the default mask only.
  wall.setLayer(Physics::kIgnoreRaycastLayer);
  glass.setLayer(0);
  ASSERT_TRUE(Physics::raycast({0.0f, 0.0f, 20.0f}, -kForward, hit));
  EXPECT_EQ(&hit.object(), &glass);
  ASSERT_TRUE(Physics::raycast({0.0f, 0.0f, 20.0f}, -kForward, hit, Physics::kInfinity, Physics::kAllLayers));
  EXPECT_EQ(&hit.object(), &wall);
}

TEST_F(PhysicsTest, TriggersAreHitUnlessTheQueryIgnoresThem) {
  engine::Object& zone = box("Zone", {0.0f, 0.0f, 5.0f});
  zone.getComponent<engine::BoxCollider>()->setIsTrigger(true);
  engine::Object& wall = box("Wall", {0.0f, 0.0f, 10.0f});
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0.0f, 0.0f, 0.0f}, kForward, hit));
  EXPECT_EQ(&hit.object(), &zone);
  ASSERT_TRUE(Physics::raycast({0.0f, 0.0f, 0.0f}, kForward, hit, Physics::kInfinity, Physics::kDefaultRaycastLayers,
                               QueryTriggers::Ignore));
  EXPECT_EQ(&hit.object(), &wall);
  EXPECT_EQ(Physics::overlapSphere({0.0f, 0.0f, 5.0f}, 0.1f, Physics::kAllLayers, QueryTriggers::Ignore).size(), 0u);
  EXPECT_EQ(Physics::overlapSphere({0.0f, 0.0f, 5.0f}, 0.1f).size(), 1u);
}

TEST_F(PhysicsTest, RaycastAllListsEveryHitNearestFirst) {
  box("C", {0.0f, 0.0f, 9.0f});
  box("A", {0.0f, 0.0f, 3.0f});
  box("B", {0.0f, 0.0f, 6.0f});
  auto hits = Physics::raycastAll({0.0f, 0.0f, 0.0f}, kForward);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].object().name(), "A");
  EXPECT_EQ(hits[1].object().name(), "B");
  EXPECT_EQ(hits[2].object().name(), "C");
  EXPECT_NEAR(hits[1].distance, 5.5f, 1e-3f);
  EXPECT_EQ(Physics::raycastAll({0.0f, 0.0f, 0.0f}, kForward, 7.0f).size(), 2u);
  // Into a kept list: what was in it goes, the hits come in the same order, and casting again into it
  // takes nothing more from the heap.
  std::vector<RaycastHit> kept(5);
  Physics::raycastAll({0.0f, 0.0f, 0.0f}, kForward, 7.0f, Physics::kDefaultRaycastLayers, QueryTriggers::Collide, kept);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].object().name(), "A");
  EXPECT_EQ(kept[1].object().name(), "B");
  const physics_test::HeapCount count;
  Physics::raycastAll({0.0f, 0.0f, 0.0f}, kForward, Physics::kInfinity, Physics::kDefaultRaycastLayers,
                      QueryTriggers::Collide, kept);
  EXPECT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[2].object().name(), "C");
  EXPECT_EQ(count.made(), 0);
}

TEST_F(PhysicsTest, LinecastStopsAtItsEnd) {
  engine::Object& post = box("Post", {0.0f, 0.0f, 5.0f});
  EXPECT_FALSE(Physics::linecast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 4.4f}));
  RaycastHit hit;
  ASSERT_TRUE(Physics::linecast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 8.0f}, hit));
  EXPECT_EQ(&hit.object(), &post);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(PhysicsTest, SphereCastHitsWhatAThinnerRayMisses) {
  engine::Object& pillar = box("Pillar", {0.0f, 0.0f, 5.0f});
  glm::vec3 origin(0.8f, 0.0f, 0.0f);  // 0.3 beside the pillar's edge
  EXPECT_FALSE(Physics::raycast(origin, kForward));
  RaycastHit hit;
  ASSERT_TRUE(Physics::sphereCast(origin, 0.5f, kForward, hit));
  EXPECT_EQ(&hit.object(), &pillar);
  // The sphere first touches the pillar's edge (x 0.5, z 4.5) when its centre is 0.4 before it. Bullet
  // rounds box edges by its collision margin, so grazing hits come a little late.
  EXPECT_NEAR(hit.distance, 4.1f, 0.05f);
  EXPECT_NEAR(hit.point.x, 0.5f, 0.03f);
  EXPECT_NEAR(hit.point.z, 4.5f, 0.03f);
  // Head on, the hit is exact.
  ASSERT_TRUE(Physics::sphereCast({0.2f, 0.0f, 0.0f}, 0.5f, kForward, hit));
  EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  EXPECT_FALSE(Physics::sphereCast(origin, 0.2f, kForward, hit));
  EXPECT_FALSE(Physics::sphereCast(origin, 0.5f, kForward, hit, 4.0f));
  // What the sphere already overlaps at its start is not reported.
  EXPECT_FALSE(Physics::sphereCast({0.0f, 0.0f, 5.0f}, 0.5f, kForward, hit, 3.0f));
}

TEST_F(PhysicsTest, SphereCastLeavesOutItsCasterAndWhatHangsBelowIt) {
  // A body with a shield on a child out in front of it, and a wall beyond.
  engine::Object& caster = box("Caster", {0.0f, 0.0f, 0.0f});
  caster.addComponent<engine::Rigidbody>().setUseGravity(false);
  engine::Object& shield = make("Shield", &caster);
  shield.transform().setLocalPosition({0.0f, 0.0f, 3.0f});
  shield.addComponent<engine::BoxCollider>();
  engine::Object& sensor = make("Sensor", &shield);
  sensor.transform().setLocalPosition({0.0f, 0.0f, 2.0f});
  sensor.addComponent<engine::BoxCollider>().setIsTrigger(true);
  engine::Object& wall = box("Wall", {0.0f, 0.0f, 10.0f});
  RaycastHit hit;
  ASSERT_TRUE(Physics::sphereCast({0.0f, 0.0f, 0.0f}, 0.25f, kForward, hit));
  EXPECT_EQ(&hit.object(), &shield);
  ASSERT_TRUE(Physics::sphereCast({0.0f, 0.0f, 0.0f}, 0.25f, kForward, hit, Physics::kInfinity,
                                  Physics::kDefaultRaycastLayers, QueryTriggers::Collide, &caster));
  EXPECT_EQ(&hit.object(), &wall);
  EXPECT_NEAR(hit.distance, 9.25f, 1e-3f);
  // Only what is below the caster goes: a caster inside the body leaves the body in.
  ASSERT_TRUE(Physics::sphereCast({0.0f, 0.0f, 3.6f}, 0.25f, kForward, hit, Physics::kInfinity,
                                  Physics::kDefaultRaycastLayers, QueryTriggers::Collide, &shield));
  EXPECT_EQ(&hit.object(), &wall);
  ASSERT_TRUE(Physics::sphereCast({0.0f, 0.0f, -3.0f}, 0.25f, kForward, hit, Physics::kInfinity,
                                  Physics::kDefaultRaycastLayers, QueryTriggers::Collide, &shield));
  EXPECT_EQ(&hit.object(), &caster);
}

TEST_F(PhysicsTest, OverlapSphereFindsEachColliderOnce) {
  box("Inside", {0.0f, 0.0f, 0.0f});
  box("Edge", {2.4f, 0.0f, 0.0f});  // face at 1.9
  box("Outside", {0.0f, 0.0f, 3.0f});
  engine::Rigidbody& body = ball("Body", {-1.5f, 0.0f, 0.0f});
  body.setUseGravity(false);
  auto found = Physics::overlapSphere({0.0f, 0.0f, 0.0f}, 2.0f);
  std::vector<std::string> names;
  for (auto* c : found) names.push_back(c->object().name());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Body", "Edge", "Inside"}));
  EXPECT_TRUE(Physics::overlapSphere({0.0f, 0.0f, 0.0f}, 0.0f).empty());
}

TEST_F(PhysicsTest, QueriesSeeCollidersAddedAndMovedBeforeThem) {
  EXPECT_FALSE(Physics::raycast({0.0f, 0.0f, 0.0f}, kForward));
  engine::Object& door = box("Door", {0.0f, 0.0f, 5.0f});
  EXPECT_TRUE(Physics::raycast({0.0f, 0.0f, 0.0f}, kForward));  // added this frame
  steps(1);
  door.transform().setPosition({10.0f, 0.0f, 5.0f});
  steps(1);
  EXPECT_FALSE(Physics::raycast({0.0f, 0.0f, 0.0f}, kForward));
  // A move made since this frame's first query needs an explicit sync.
  door.transform().setPosition({0.0f, 0.0f, 5.0f});
  Physics::syncTransforms();
  EXPECT_TRUE(Physics::raycast({0.0f, 0.0f, 0.0f}, kForward));
  door.setActive(false);
  EXPECT_FALSE(Physics::raycast({0.0f, 0.0f, 0.0f}, kForward));
}

// A level's scenery switched on at once goes into the broadphase as one batch, its tree rebuilt around
// the batch and what the tree held before. Every piece must still be found where it is, hold what lands on
// it, and leave and come back as often as the level is switched.
TEST_F(PhysicsTest, SceneryOnInOneGoIsFoundEverywhereAndHoldsBodiesEveryTimeItComesBack) {
  box("Far", {0.0f, 0.0f, -50.0f});  // filed before the batch comes
  steps(1);
  engine::Object& content = make("Content");
  constexpr int kWide = 40, kDeep = 20;  // row by row, as a level lists them
  auto at = [](int i) {
    return glm::vec3(static_cast<float>(i % kWide) * 2.0f, 0.0f, static_cast<float>(i / kWide) * 2.0f);
  };
  for (int i = 0; i < kWide * kDeep; ++i) {
    engine::Object& piece = make("Piece" + std::to_string(i), &content);
    piece.transform().setPosition(at(i));
    piece.addComponent<engine::BoxCollider>();
  }
  const int landing = kWide * kDeep / 2 + 7;
  engine::Rigidbody& body = ball("Ball", at(landing) + glm::vec3(0.0f, 3.0f, 0.0f));
  // Stands still, so only the batch going in can pair it with the pieces around it.
  engine::Object& sensor = make("Sensor");
  sensor.transform().setPosition(at(kWide + 1));
  auto& zone = sensor.addComponent<engine::SphereCollider>();
  zone.setRadius(2.1f);
  zone.setIsTrigger(true);
  sensor.addComponent<engine::Rigidbody>().setIsKinematic(true);
  auto& sensed = sensor.addComponent<physics_test::ContactLog>();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    steps(1);
    EXPECT_EQ(sensed.triggerEnter, 5 * (round + 1));  // the piece under it and its four neighbours
    int found = 0;
    for (int i = 0; i < kWide * kDeep; ++i) {
      if (i == landing) continue;  // the ball is over it
      RaycastHit hit;
      found += Physics::raycast(at(i) + glm::vec3(0.0f, 5.0f, 0.0f), {0.0f, -1.0f, 0.0f}, hit, 10.0f,
                                Physics::kDefaultRaycastLayers, QueryTriggers::Ignore) &&
               hit.object().name() == "Piece" + std::to_string(i);
    }
    EXPECT_EQ(found, kWide * kDeep - 1);
    EXPECT_EQ(Physics::overlapSphere(at(kWide + 1), 2.1f, Physics::kAllLayers, QueryTriggers::Ignore).size(), 5u);
    EXPECT_TRUE(Physics::raycast({0.0f, 0.0f, -45.0f}, {0.0f, 0.0f, -1.0f}));
    steps(60);
    EXPECT_NEAR(body.transform().position().y, 1.0f, 0.05f);  // resting on its piece
    content.setActive(false);
    steps(1);
    EXPECT_FALSE(Physics::raycast(at(landing + 1) + glm::vec3(0.0f, 5.0f, 0.0f), {0.0f, -1.0f, 0.0f}));
    EXPECT_TRUE(Physics::raycast({0.0f, 0.0f, -45.0f}, {0.0f, 0.0f, -1.0f}));
    content.setActive(true);
    body.transform().setPosition(at(landing) + glm::vec3(0.0f, 3.0f, 0.0f));
    body.setVelocity(glm::vec3(0.0f));
  }
}

TEST_F(PhysicsTest, SceneryMovedThroughItsParentsIsSeenWhereItIsNow) {
  // Each way a collider's place can change without its own transform being set.
  engine::Object& street = make("Street");
  engine::Object& block = make("Block", &street);
  engine::Object& door = box("Door", {0.0f, 0.0f, 5.0f});
  door.setParent(&block);
  engine::Object& elsewhere = make("Elsewhere");
  elsewhere.transform().setPosition({20.0f, 0.0f, 0.0f});
  struct Case {
    const char* what;
    std::function<void()> move;
    bool seen;
  };
  const Case cases[] = {
      {"grandparent moved away",
       [&] {
         street.transform().setPosition({10.0f, 0.0f, 0.0f});
       },
       false},
      {"parent moved back",
       [&] {
         block.transform().setLocalPosition({-10.0f, 0.0f, 0.0f});
       },
       true},
      {"parent turned",
       [&] {
         block.transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
       },
       false},
      {"parent turned back",
       [&] {
         block.transform().setLocalEulerAngles({0.0f, 0.0f, 0.0f});
       },
       true},
      {"parent scaled up", [&] { block.transform().setLocalScale(glm::vec3(2.0f)); }, false},
      {"parent scaled back", [&] { block.transform().setLocalScale(glm::vec3(1.0f)); }, true},
      {"reparented keeping its local place", [&] { door.setParent(&elsewhere, false); }, false},
  };
  for (const Case& c : cases) {
    c.move();
    steps(1);
    EXPECT_EQ(Physics::raycast({0.0f, 0.0f, 0.0f}, kForward, 5.0f), c.seen) << c.what;
  }
}

TEST_F(PhysicsTest, SceneryLeftAloneForStepsStillFollowsWhatItHangsFrom) {
  // Scenery nothing has touched for a while is not looked at by the step; each change that can reach it
  // from elsewhere must still be seen. Every case has its own street, far from the others.
  struct Street {
    engine::Object* root;
    engine::Object* block;
    engine::Object* door;
    glm::vec3 at;
  };
  auto build = [&](float x) {
    Street s{&make("Street"), nullptr, nullptr, {x, 0.0f, 0.0f}};
    s.root->transform().setPosition(s.at);
    s.block = &make("Block", s.root);
    s.door = &box("Door", s.at + glm::vec3(0.0f, 0.0f, 5.0f));
    s.door->setParent(s.block);
    return s;
  };
  auto seen = [](const Street& s) { return Physics::raycast(s.at, kForward, 5.0f); };
  struct Case {
    const char* what;
    std::function<void(Street&)> change;
    bool seen;
  };
  const Case cases[] = {
      {"street moved away",
       [](Street& s) {
         s.root->transform().translate({0.0f, 30.0f, 0.0f});
       },
       false},
      {"block turned away",
       [](Street& s) {
         s.block->transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
       },
       false},
      {"block scaled up", [](Street& s) { s.block->transform().setLocalScale(glm::vec3(3.0f)); }, false},
      {"street moved away by a new parent it was given",
       [&](Street& s) {
         engine::Object& town = make("Town");
         s.root->setParent(&town);
         steps(3);
         town.transform().translate({0.0f, 30.0f, 0.0f});
       },
       false},
  };
  float x = 0.0f;
  for (const Case& c : cases) {
    Street street = build(x += 100.0f);
    steps(3);
    ASSERT_TRUE(seen(street)) << c.what;
    c.change(street);
    steps(1);
    EXPECT_EQ(seen(street), c.seen) << c.what;
  }
}

TEST_F(PhysicsTest, PartsOfBodiesLeftAloneForStepsStillTakeNewScalesAndParents) {
  // Colliders are looked at for a new shape only after a scale or parent changed somewhere; each way of
  // changing one must still reach the shape. A panel on a cart: the ray passes 0.4 above its centre, so it
  // is seen at full size and missed at half.
  struct Cart {
    engine::Object* cart;
    engine::Object* panel;
    glm::vec3 at;
  };
  auto build = [&](float x) {
    Cart c{&make("Cart"), nullptr, {x, 0.0f, 5.0f}};
    c.cart->transform().setPosition(c.at);
    c.cart->addComponent<engine::Rigidbody>().setIsKinematic(true);
    c.panel = &box("Panel", c.at);
    c.panel->setParent(c.cart);
    return c;
  };
  auto seen = [](const Cart& c) { return Physics::raycast(c.at - glm::vec3(0.0f, -0.4f, 5.0f), kForward, 10.0f); };
  struct Case {
    const char* what;
    std::function<void(Cart&)> change;
  };
  const Case cases[] = {
      {"panel scaled down", [](Cart& c) { c.panel->transform().setLocalScale(glm::vec3(0.5f)); }},
      {"cart posed at half size",
       [](Cart& c) {
         engine::Transform& t = c.cart->transform();
         t.setLocalPose(t.localPosition(), t.localRotation(), glm::vec3(0.5f));
       }},
      {"panel moved under a small holder",
       [&](Cart& c) {
         engine::Object& holder = make("Holder", c.cart);
         holder.transform().setLocalScale(glm::vec3(0.5f));
         steps(3);
         c.panel->setParent(&holder, false);
       }},
  };
  float x = 0.0f;
  for (const Case& c : cases) {
    Cart cart = build(x += 100.0f);
    steps(3);
    ASSERT_TRUE(seen(cart)) << c.what;
    c.change(cart);
    steps(1);
    EXPECT_FALSE(seen(cart)) << c.what;
  }
}

TEST_F(PhysicsTest, MeshColliderIsHitOnItsTrianglesAndHoldsBodies) {
  // A 20 x 20 ground quad at height 1, and a ramp triangle.
  engine::Object& ground = make("Ground");
  ground.transform().setPosition({0.0f, 1.0f, 0.0f});
  auto& mesh = ground.addComponent<engine::MeshCollider>();
  mesh.setMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({3.0f, 5.0f, 3.0f}, {0.0f, -1.0f, 0.0f}, hit));
  EXPECT_EQ(hit.collider, &mesh);
  EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
  EXPECT_NEAR(std::abs(hit.normal.y), 1.0f, 1e-4f);
  EXPECT_FALSE(Physics::raycast({30.0f, 5.0f, 3.0f}, {0.0f, -1.0f, 0.0f}));
  engine::Rigidbody& body = ball("Ball", {0.0f, 3.0f, 0.0f});
  steps(60);
  EXPECT_NEAR(body.transform().position().y, 1.5f, 0.03f);
  engine::Bounds b = mesh.bounds();
  EXPECT_NEAR(b.min().x, -10.0f, 1e-3f);
  EXPECT_NEAR(b.max().y, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, ColliderBoundsFollowShapeScaleAndCentre) {
  engine::Object& o = make("Shape");
  o.transform().setPosition({1.0f, 2.0f, 3.0f});
  o.transform().setLocalScale({2.0f, 2.0f, 2.0f});
  auto& capsule = o.addComponent<engine::CapsuleCollider>();
  capsule.setCenter({0.0f, 1.0f, 0.0f});
  engine::Bounds b = capsule.bounds();
  EXPECT_NEAR(b.center.y, 4.0f, 1e-4f);
  EXPECT_NEAR(b.extents.x, 1.0f, 1e-4f);
  EXPECT_NEAR(b.extents.y, 2.0f, 1e-4f);
  capsule.setDirection(2);
  b = capsule.bounds();
  EXPECT_NEAR(b.extents.z, 2.0f, 1e-4f);
  EXPECT_NEAR(b.extents.y, 1.0f, 1e-4f);
  // The changed capsule is what rays meet.
  steps(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({1.0f, 4.0f, -10.0f}, kForward, hit));
  EXPECT_NEAR(hit.point.z, 1.0f, 1e-2f);
}

TEST_F(PhysicsTest, SphereRadiusChangesAtRunTime) {
  engine::Object& o = make("Detector");
  auto& sphere = o.addComponent<engine::SphereCollider>();
  EXPECT_FALSE(Physics::raycast({3.0f, 0.0f, -10.0f}, kForward));
  sphere.setRadius(5.0f);
  EXPECT_TRUE(Physics::raycast({3.0f, 0.0f, -10.0f}, kForward));
  EXPECT_NEAR(sphere.bounds().extents.x, 5.0f, 1e-4f);
}

}  // namespace
