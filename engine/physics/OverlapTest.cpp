#include "engine/physics/OverlapTest.h"

#include <algorithm>

#include "engine/physics/PhysicsEntries.h"

namespace engine::detail {

// Bullet's compound algorithm, kept for every pair instead of made per pair: it is bound to a pair only by
// its side, the shape's revision and the child algorithms of one test, all of which each test sets afresh.
class OverlapTest::CompoundAlgorithm : public btCompoundCollisionAlgorithm {
 public:
  CompoundAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                    const btCollisionObjectWrapper* b, bool swapped)
      : btCompoundCollisionAlgorithm(info, a, b, swapped) {
    dropChildren();
  }
  ~CompoundAlgorithm() override { dropChildren(); }

  // What a fresh algorithm of this pair would do in its life: set up its children, test once, end them.
  void test(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, bool swapped,
            const btDispatcherInfo& info, btManifoldResult& result) {
    m_isSwapped = swapped;
    const auto* shape = static_cast<const btCompoundShape*>((swapped ? b : a)->getCollisionShape());
    m_compoundShapeRevision = shape->getUpdateRevision();
    preallocateChildAlgorithms(a, b);
    processCollision(a, b, info, &result);
    dropChildren();
  }

 private:
  // Ends the child algorithms in Bullet's order; the list keeps its room for the next pair.
  void dropChildren() {
    removeChildAlgorithms();
    m_childCollisionAlgorithms.resize(0);
  }
};

// Hands each point of the test on the way Bullet's pair test does: with the collision objects in the
// order the manifold holds them, and the child indices that go with them.
class OverlapTest::Result : public btManifoldResult {
 public:
  Result(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, Pairs& found)
      : btManifoldResult(a, b), found_(found) {}

  void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
    if (depth > 0.0f) return;
    const bool swapped = m_manifoldPtr->getBody0() != m_body0Wrap->getCollisionObject();
    ColliderEntry* first = swapped ? entryOf(m_body1Wrap, m_index1) : entryOf(m_body0Wrap, m_index0);
    ColliderEntry* second = swapped ? entryOf(m_body0Wrap, m_index0) : entryOf(m_body1Wrap, m_index1);
    if (!first || !second || first == second) return;
    const std::pair<ColliderEntry*, ColliderEntry*> pair{first, second};
    if (std::find(found_.begin(), found_.end(), pair) == found_.end()) found_.push_back(pair);
  }

 private:
  Pairs& found_;
};

OverlapTest::OverlapTest(btCollisionDispatcher& dispatcher) : dispatcher_(dispatcher) {}

OverlapTest::~OverlapTest() = default;

const OverlapTest::Pairs& OverlapTest::run(const btCollisionObject& a, const btCollisionObject& b,
                                           const btDispatcherInfo& info) {
  found_.clear();
  btCollisionObjectWrapper wrapA(nullptr, a.getCollisionShape(), &a, a.getWorldTransform(), -1, -1);
  btCollisionObjectWrapper wrapB(nullptr, b.getCollisionShape(), &b, b.getWorldTransform(), -1, -1);
  Result result(&wrapA, &wrapB, found_);
  const bool compoundA = a.getCollisionShape()->isCompound();
  const bool compoundB = b.getCollisionShape()->isCompound();
  if (compoundA != compoundB) {
    if (!compound_) {
      // As the dispatcher makes it for a pair test: with no manifold to share.
      btCollisionAlgorithmConstructionInfo construction;
      construction.m_dispatcher1 = &dispatcher_;
      compound_ = std::make_unique<CompoundAlgorithm>(construction, &wrapA, &wrapB, compoundB);
    }
    compound_->test(&wrapA, &wrapB, compoundB, info, result);
    return found_;
  }
  // Other pairs take the dispatcher's algorithm, which its pool holds.
  if (btCollisionAlgorithm* algorithm =
          dispatcher_.findAlgorithm(&wrapA, &wrapB, nullptr, BT_CLOSEST_POINT_ALGORITHMS)) {
    algorithm->processCollision(&wrapA, &wrapB, info, &result);
    algorithm->~btCollisionAlgorithm();
    dispatcher_.freeCollisionAlgorithm(algorithm);
  }
  return found_;
}

}  // namespace engine::detail
