/*
 * Feeds zero, negative, NaN and out-of-range values to colliders, bodies and a character
 * controller, and checks that each is turned away while the simulation carries on. A collider with
 * an unusable shape or pose stays out of the world until it is given a usable one, whereas a
 * refused force, velocity, mass or move leaves the earlier state in place. Most checks also look
 * for a message in the fixture's `log`, matched by its text, so rewording a message in the engine
 * means changing it here too.
 */
#include <cmath>
#include <limits>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace {

using engine::Physics;
using physics_test::PhysicsTest;

// NaN compares false with everything, so a plain `radius <= 0` test would let it through. Shapes
// and moves need an explicit finiteness check.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST_F(PhysicsTest, DegenerateShapesAreRejectedWithALogLineAndLeftOut) {
  // `name` becomes the object's name and appears again inside `line`, so the two have to change
  // together. `add` builds the faulty collider and returns it for the `inWorld` check.
  struct Case {
    const char* name;
    std::function<engine::Collider&(engine::Object&)> add;
    const char* line;
  };
  const Case cases[] = {
      {"ZeroBall",
       [](engine::Object& o) -> engine::Collider& {
         auto& s = o.addComponent<engine::SphereCollider>();
         s.setRadius(0.0f);
         return s;
       },
       "Physics: SphereCollider on 'ZeroBall' rejected: radius must be positive and finite"},
      {"NegativeBall",
       [](engine::Object& o) -> engine::Collider& {
         auto& s = o.addComponent<engine::SphereCollider>();
         s.setRadius(-1.0f);
         return s;
       },
       "Physics: SphereCollider on 'NegativeBall' rejected: radius must be positive and finite"},
      {"NaNBall",
       [](engine::Object& o) -> engine::Collider& {
         auto& s = o.addComponent<engine::SphereCollider>();
         s.setRadius(kNaN);
         return s;
       },
       "Physics: SphereCollider on 'NaNBall' rejected: radius must be positive and finite"},
      {"FlatCapsule",
       [](engine::Object& o) -> engine::Collider& {
         auto& c = o.addComponent<engine::CapsuleCollider>();
         c.setRadius(0.0f);
         return c;
       },
       "Physics: CapsuleCollider on 'FlatCapsule' rejected: radius must be positive and finite"},
      {"ShortCapsule",
       [](engine::Object& o) -> engine::Collider& {
         auto& c = o.addComponent<engine::CapsuleCollider>();
         c.setHeight(-2.0f);
         return c;
       },
       "Physics: CapsuleCollider on 'ShortCapsule' rejected: height must be finite and not negative"},
      {"InsideOutBox",
       [](engine::Object& o) -> engine::Collider& {
         auto& b = o.addComponent<engine::BoxCollider>();
         b.setSize({1.0f, -1.0f, 1.0f});
         return b;
       },
       "Physics: BoxCollider on 'InsideOutBox' rejected: size must not be negative"},
      {"Hollow",
       [](engine::Object& o) -> engine::Collider& {
         auto& m = o.addComponent<engine::MeshCollider>();
         // With two vertices the valid indices are 0 and 1, so the 2 is what gets this mesh
         // rejected.
         m.setMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2});
         return m;
       },
       "Physics: MeshCollider on 'Hollow' rejected: an index is out of range"},
      {"Lost",
       [](engine::Object& o) -> engine::Collider& {
         // The position goes bad before the collider is added, so the collider meets an unusable
         // pose from the start.
         o.transform().setPosition({kNaN, 0.0f, 0.0f});
         return o.addComponent<engine::BoxCollider>();
       },
       "Physics: BoxCollider on 'Lost' rejected: its position or rotation is not finite"},
      {"Flattened",
       [](engine::Object& o) -> engine::Collider& {
         // The radius is left at its default here. The zero scale brings the effective radius down
         // to 0, which is why the message speaks of the radius and not of the scale.
         o.transform().setLocalScale({0.0f, 0.0f, 0.0f});
         return o.addComponent<engine::SphereCollider>();
       },
       "Physics: SphereCollider on 'Flattened' rejected: radius must be positive and finite"},
  };
  for (const Case& c : cases) {
    engine::Object& o = make(c.name);
    engine::Collider& collider = c.add(o);
    // No step runs between the change and this check, so rejection has to take effect at once.
    EXPECT_FALSE(collider.inWorld()) << c.name;
    EXPECT_TRUE(log.contains(c.line)) << c.line;
  }
  // Nothing of them is in the way of queries, and the world still works.
  EXPECT_FALSE(Physics::raycast({0.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}));
  EXPECT_TRUE(Physics::overlapSphere(glm::vec3(0.0f), 3.0f).empty());
  engine::Rigidbody& body = ball("Ball", {0.0f, 10.0f, 5.0f});
  // The floor's top stays at y = -1 while it is moved under the ball at z = 5. A ball of radius
  // 0.5 then rests with its centre at -0.5.
  floor(-1.0f).transform().setPosition({0.0f, -1.5f, 5.0f});
  steps(120);
  EXPECT_NEAR(body.transform().position().y, -0.5f, 0.03f);
}

TEST_F(PhysicsTest, FixingARejectedShapePutsItBack) {
  engine::Object& o = make("Detector");
  auto& sphere = o.addComponent<engine::SphereCollider>();
  sphere.setRadius(0.0f);
  EXPECT_FALSE(sphere.inWorld());
  // A valid radius brings the collider back within the setter call, without waiting for a step.
  sphere.setRadius(2.0f);
  EXPECT_TRUE(sphere.inWorld());
  // The ray passes 1.5 from the centre, so it hits only if the new radius of 2 is really in use.
  EXPECT_TRUE(Physics::raycast({1.5f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}));

  engine::Object& lost = make("Lost");
  lost.transform().setPosition({0.0f, kNaN, 0.0f});
  auto& box = lost.addComponent<engine::BoxCollider>();
  EXPECT_FALSE(box.inWorld());
  lost.transform().setPosition({10.0f, 0.0f, 0.0f});
  // Unlike the radius, the corrected position is set on the transform and not on the collider, so
  // a step is run before the collider is expected back.
  steps(1);
  EXPECT_TRUE(box.inWorld());
}

TEST_F(PhysicsTest, NonFiniteMovesAndForcesDoNotPoisonTheSimulation) {
  floor(0.0f);
  engine::Rigidbody& body = ball("Ball", {0.0f, 3.0f, 0.0f});
  engine::Rigidbody& neighbour = ball("Neighbour", {3.0f, 3.0f, 0.0f});
  steps(5);
  body.addForce({kNaN, 0.0f, 0.0f}, engine::ForceMode::Impulse);
  body.setVelocity({0.0f, kNaN, 0.0f});
  body.setPosition({kNaN, 0.0f, 0.0f});
  // Bullet treats a mass of 0 as a static body, so accepting it would freeze the ball in mid-air.
  // Both bad masses must leave the mass at 1.
  body.setMass(0.0f);
  body.setMass(kNaN);
  body.addExplosionForce(kNaN, glm::vec3(0.0f), 5.0f);
  EXPECT_TRUE(log.contains("Physics: Rigidbody on 'Ball' refused a force that is not finite"));
  EXPECT_TRUE(log.contains("Physics: Rigidbody on 'Ball' refused a velocity that is not finite"));
  EXPECT_TRUE(log.containsPrefix("Physics: Rigidbody on 'Ball' refused mass 0"));
  EXPECT_FLOAT_EQ(body.mass(), 1.0f);

  // A transform that code sets to NaN is put back where the body is.
  body.transform().setPosition({kNaN, kNaN, kNaN});
  // The bad transform is noticed during the step, so the message and the restored position can
  // only be checked after it.
  steps(1);
  EXPECT_TRUE(log.contains("Physics: Rigidbody on 'Ball' ignored a position or rotation that is not finite"));
  EXPECT_FALSE(std::isnan(body.transform().position().x));
  steps(100);
  EXPECT_NEAR(body.transform().position().y, 0.5f, 0.03f);
  // The neighbour received no bad values itself. Its normal landing shows that nothing spread to
  // other bodies in the same world.
  EXPECT_NEAR(neighbour.transform().position().y, 0.5f, 0.03f);

  // A moving static collider that goes NaN stays where it was.
  engine::Object& door = box("Door", {0.0f, 0.5f, 5.0f});
  // This step runs with the door at a finite pose, giving it a good position to keep when the NaN
  // arrives.
  steps(1);
  door.transform().setPosition({kNaN, 0.0f, 0.0f});
  steps(1);
  EXPECT_TRUE(log.contains("Physics: BoxCollider on 'Door' ignored a position or rotation that is not finite"));
  EXPECT_TRUE(Physics::raycast({0.0f, 0.5f, 0.0f}, {0.0f, 0.0f, 1.0f}));

  // A character controller refuses a NaN move.
  engine::Object& walker = make("Walker");
  auto& controller = walker.addComponent<engine::CharacterController>();
  controller.move({kNaN, 0.0f, 0.0f});
  // The comparison is exact because a refused move must leave the transform untouched, not merely
  // close.
  EXPECT_EQ(walker.transform().position(), glm::vec3(0.0f));
  EXPECT_TRUE(log.contains("Physics: CharacterController on 'Walker' refused a move that is not finite"));
}

TEST_F(PhysicsTest, MeshUnderARigidbodyIsRejected) {
  engine::Object& o = make("Boat");
  o.addComponent<engine::Rigidbody>();
  auto& mesh = o.addComponent<engine::MeshCollider>();
  // The triangle is valid in itself, three vertices with indices 0 to 2, so the Rigidbody added
  // before it is the sole reason for the rejection.
  mesh.setMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
  EXPECT_FALSE(mesh.inWorld());
  EXPECT_TRUE(log.contains("Physics: MeshCollider on 'Boat' rejected: a triangle mesh cannot be part of a Rigidbody"));
  auto& capsule = o.addComponent<engine::CapsuleCollider>();
  // A refused direction does not replace the current one, so the capsule still reports 1.
  capsule.setDirection(5);
  EXPECT_TRUE(log.contains("Physics: CapsuleCollider on 'Boat' refused direction 5"));
  EXPECT_EQ(capsule.direction(), 1);
}

}  // namespace
