#pragma once

#include "engine/physics/LayeredBroadphase.h"
#include "engine/physics/OverlapTest.h"
#include "engine/physics/PhysicsEntries.h"

namespace engine {

class PhysicsWorld;

namespace detail {

// The Bullet objects of one world and the hooks through which Bullet asks our rules: which pairs of
// objects meet at all (body types, layers, ignored pairs), which children of compound bodies meet, and how
// two surfaces combine friction and bounce.
struct BulletScene {
  // Broadphase pairs that our rules allow.
  struct PairFilter : btOverlapFilterCallback {
    const PhysicsWorld* world = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    // Neither a simulated body nor a trigger: two of these never pair.
    static bool passive(const btBroadphaseProxy& proxy);
  };
  // Triggers never make contact manifolds: their overlaps are tested exactly once per step instead.
  struct Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
  };

  explicit BulletScene(const PhysicsWorld& owner);
  ~BulletScene();

  static bool childShapesMeet(const btCollisionShape* a, const btCollisionShape* b);
  static bool combineSurfaces(btManifoldPoint& point, const btCollisionObjectWrapper* a, int partA, int indexA,
                              const btCollisionObjectWrapper* b, int partB, int indexB);
  static void combine(btManifoldPoint& point, const ColliderEntry& a, const ColliderEntry& b);

  // Bullet's default pools hold 4,096 contact manifolds and as many collision algorithms: about 4 MB, every
  // page of it written when the world is made, a sixth of a level's start. A level keeps a few hundred
  // pairs at most; pairs beyond the pools come from the heap.
  static btDefaultCollisionConstructionInfo pools();
  btDefaultCollisionConfiguration configuration{pools()};
  Dispatcher dispatcher{&configuration};
  OverlapTest overlaps{dispatcher};
  LayeredBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  PairFilter filter;
};

}  // namespace detail
}  // namespace engine
