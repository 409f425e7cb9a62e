#pragma once

#include <memory>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace engine::detail {

// Bullet's bounding-volume trees, one per collision group (the layer bits of an object). An object that is
// refiled is checked only against the trees whose layers its own may meet. A crowd of large detection
// spheres on a layer that ignores itself and the enemies carrying them is then never walked by those
// enemies as they move, nor by the spheres themselves: with one tree for everything, each small body
// that moved visited every sphere around it only for the layer filter to turn the pair away, and that
// walk grew slower than the number of enemies once the tree left the cache.
class LayeredBroadphase : public btBroadphaseInterface {
 public:
  LayeredBroadphase();
  ~LayeredBroadphase() override;
  LayeredBroadphase(const LayeredBroadphase&) = delete;
  LayeredBroadphase& operator=(const LayeredBroadphase&) = delete;

  // A box that moves out of the one it is filed under is filed again grown by this fraction of its half
  // size in the direction it moved, so a steady mover is not refiled every step.
  void setVelocityPrediction(btScalar prediction) { prediction_ = prediction; }
  // Tells proxies the pair filter never lets pair with one another (objects that neither simulate nor
  // sense, say) from the rest, as they are made; what decides it must not change while a proxy lives. Such a
  // proxy, refiled, is not walked against the trees that hold only such proxies: every overlap found there
  // would be turned away, and a crowd of kinematic enemies would walk its own tree for nothing.
  using PassiveTest = bool (*)(const btBroadphaseProxy& proxy);
  void setPassiveTest(PassiveTest test) { passive_ = test; }
  // Between these, new proxies are only noted; the batch is then filed at once, each tree it went into
  // rebuilt balanced around all its boxes, and the batch's pairs are found in the order its proxies came.
  // Inserted one by one, boxes listed row by row (as a level lists its scenery) grow a tree hundreds of
  // levels deep, and every insertion walks it: switching 30,000 boxes on took half its time there. A query
  // made during a batch files it first.
  void beginBatch() { batching_ = true; }
  void endBatch();
  // Whether the boxes two proxies are filed under overlap: a pair exists only while they do.
  static bool filedBoxesOverlap(const btBroadphaseProxy& a, const btBroadphaseProxy& b);

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
               const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  btOverlappingPairCache* getOverlappingPairCache() override { return &pairs_; }
  const btOverlappingPairCache* getOverlappingPairCache() const override { return &pairs_; }
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  void printStats() override {}

 private:
  struct Tree;
  struct Proxy;

  Tree& treeFor(int group);
  // Adds the pairs of everything the proxy's filed box overlaps in the trees its layers may meet.
  void collide(Proxy& proxy);
  void removeStalePairs(btDispatcher* dispatcher);
  void rebuild(Tree& tree);

  btHashedOverlappingPairCache pairs_;
  std::vector<std::unique_ptr<Tree>> trees_;  // in the order groups first appeared, so runs repeat
  btNodeStack pairStack_;
  btNodeStack queryStack_;
  btAlignedObjectArray<const btDbvtNode*> rayStack_;
  btScalar prediction_ = 0.0f;
  PassiveTest passive_ = nullptr;
  int nextId_ = 0;
  bool refiled_ = false;  // since stale pairs were last removed
  bool batching_ = false;
  std::vector<Proxy*> batch_;                                 // made since beginBatch, not yet in a tree
  std::vector<btDbvtNode*> leaves_, spareNodes_, openNodes_;  // kept for the next rebuild
};

}  // namespace engine::detail
