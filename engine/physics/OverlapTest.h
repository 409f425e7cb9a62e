#pragma once

#include <memory>
#include <utility>
#include <vector>

class btCollisionDispatcher;
class btCollisionObject;
struct btDispatcherInfo;

namespace engine::detail {

struct ColliderEntry;

// The exact overlap test of a pair with a trigger, found as Bullet's own pair test finds it (the same
// algorithms, children and order of points) but without its heap use: that test makes and drops a compound
// algorithm, with its child list and traversal stack, for every compound body it looks at, while this one
// keeps a single compound algorithm for all pairs and empties it after each. The algorithms of the
// children come and go from the dispatcher's pools as before, so the manifolds the solver sees and their
// order stay as they were.
class OverlapTest {
 public:
  using Pairs = std::vector<std::pair<ColliderEntry*, ColliderEntry*>>;

  explicit OverlapTest(btCollisionDispatcher& dispatcher);
  ~OverlapTest();
  OverlapTest(const OverlapTest&) = delete;
  OverlapTest& operator=(const OverlapTest&) = delete;

  // The pairs of colliders of `a` and `b` that touch or cut into each other, each once, in the order
  // found. The list is reused by the next call.
  const Pairs& run(const btCollisionObject& a, const btCollisionObject& b, const btDispatcherInfo& info);

 private:
  class CompoundAlgorithm;
  class Result;

  btCollisionDispatcher& dispatcher_;
  std::unique_ptr<CompoundAlgorithm> compound_;  // made for the first compound pair
  Pairs found_;
};

}  // namespace engine::detail
