#include "engine/physics/LayeredBroadphase.h"

#include <algorithm>
#include <new>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace engine::detail {

struct LayeredBroadphase::Tree {
  int group = 0;
  int masks = 0;  // every mask filed here since the tree was last empty: what its objects may meet
  int proxies = 0;
  int active = 0;        // proxies that are not passive
  bool changed = false;  // since it was last rebalanced
  bool batched = false;  // holds proxies of the batch being made
  btDbvt tree;

  bool mayMeet(const btBroadphaseProxy& proxy) const {
    return tree.m_root && (group & proxy.m_collisionFilterMask) && (proxy.m_collisionFilterGroup & masks);
  }
};

// Two cache lines: Bullet's part, then what each step's refiling reads. The leaf's box is kept here too:
// every step asks each moving object whether it still fits, and with thousands of them the leaves are one
// more cache line each away.
struct alignas(64) LayeredBroadphase::Proxy : btBroadphaseProxy {
  using btBroadphaseProxy::btBroadphaseProxy;
  static void* operator new(std::size_t size) { return ::operator new(size, std::align_val_t(alignof(Proxy))); }
  static void operator delete(void* proxy) { ::operator delete(proxy, std::align_val_t(alignof(Proxy))); }

  Tree* tree = nullptr;
  btDbvtNode* leaf = nullptr;
  btDbvtVolume filed;
  bool passive = false;
};

namespace {

struct PairCollector : btDbvt::ICollide {
  btOverlappingPairCache* pairs = nullptr;
  btBroadphaseProxy* self = nullptr;
  void Process(const btDbvtNode* leaf) override {
    auto* other = static_cast<btBroadphaseProxy*>(leaf->data);
    if (other != self) pairs->addOverlappingPair(self, other);
  }
};

struct RayTester : btDbvt::ICollide {
  explicit RayTester(btBroadphaseRayCallback& callback) : callback(callback) {}
  btBroadphaseRayCallback& callback;
  void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

struct AabbTester : btDbvt::ICollide {
  explicit AabbTester(btBroadphaseAabbCallback& callback) : callback(callback) {}
  btBroadphaseAabbCallback& callback;
  void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

// Nodes are made and freed as Bullet's own tree does, so either may free what the other made.
btDbvtNode* takeNode(std::vector<btDbvtNode*>& spare) {
  if (spare.empty()) return new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
  btDbvtNode* node = spare.back();
  spare.pop_back();
  return node;
}

// Splits the leaves at the median of their centres along the axis they spread most on, down to single
// leaves: a tree about log2(leaves) deep, whatever order the leaves came in.
btDbvtNode* buildBalanced(btDbvtNode** first, btDbvtNode** last, btDbvtNode* parent, std::vector<btDbvtNode*>& spare) {
  if (last - first == 1) {
    (*first)->parent = parent;
    return *first;
  }
  btVector3 lo = (*first)->volume.Center(), hi = lo;
  for (btDbvtNode** leaf = first + 1; leaf != last; ++leaf) {
    const btVector3 centre = (*leaf)->volume.Center();
    lo.setMin(centre);
    hi.setMax(centre);
  }
  const int axis = (hi - lo).maxAxis();
  btDbvtNode** middle = first + (last - first) / 2;
  std::nth_element(first, middle, last, [axis](const btDbvtNode* a, const btDbvtNode* b) {
    return a->volume.Center()[axis] < b->volume.Center()[axis];
  });
  btDbvtNode* node = takeNode(spare);
  node->parent = parent;
  node->childs[0] = buildBalanced(first, middle, node, spare);
  node->childs[1] = buildBalanced(middle, last, node, spare);
  Merge(node->childs[0]->volume, node->childs[1]->volume, node->volume);
  return node;
}

}  // namespace

LayeredBroadphase::LayeredBroadphase() = default;

LayeredBroadphase::~LayeredBroadphase() = default;

bool LayeredBroadphase::filedBoxesOverlap(const btBroadphaseProxy& a, const btBroadphaseProxy& b) {
  return Intersect(static_cast<const Proxy&>(a).filed, static_cast<const Proxy&>(b).filed);
}

LayeredBroadphase::Tree& LayeredBroadphase::treeFor(int group) {
  for (auto& tree : trees_)
    if (tree->group == group) return *tree;
  trees_.push_back(std::make_unique<Tree>());
  trees_.back()->group = group;
  return *trees_.back();
}

btBroadphaseProxy* LayeredBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int,
                                                  void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                                  btDispatcher*) {
  static_assert(sizeof(btBroadphaseProxy) <= 64 && sizeof(Proxy) == 128);
  auto* proxy = new Proxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
  proxy->m_uniqueId = ++nextId_;
  proxy->passive = passive_ && passive_(*proxy);
  Tree& tree = treeFor(collisionFilterGroup);
  tree.masks |= collisionFilterMask;
  ++tree.proxies;
  if (!proxy->passive) ++tree.active;
  tree.changed = true;
  proxy->tree = &tree;
  proxy->filed = btDbvtVolume::FromMM(aabbMin, aabbMax);
  if (batching_) {
    tree.batched = true;
    batch_.push_back(proxy);
    return proxy;
  }
  proxy->leaf = tree.tree.insert(proxy->filed, proxy);
  collide(*proxy);
  return proxy;
}

void LayeredBroadphase::endBatch() {
  batching_ = false;
  if (batch_.empty()) return;
  for (auto& tree : trees_)
    if (tree->batched) rebuild(*tree);
  for (Proxy* proxy : batch_) collide(*proxy);
  batch_.clear();
}

void LayeredBroadphase::rebuild(Tree& tree) {
  tree.batched = false;
  leaves_.clear();
  // The tree's own leaves stay (proxies point at them); its inner nodes are made again.
  if (tree.tree.m_root) openNodes_.push_back(tree.tree.m_root);
  while (!openNodes_.empty()) {
    btDbvtNode* node = openNodes_.back();
    openNodes_.pop_back();
    if (node->isleaf()) {
      leaves_.push_back(node);
    } else {
      spareNodes_.push_back(node);
      openNodes_.push_back(node->childs[0]);
      openNodes_.push_back(node->childs[1]);
    }
  }
  for (Proxy* proxy : batch_) {
    if (proxy->tree != &tree) continue;
    btDbvtNode* leaf = takeNode(spareNodes_);
    leaf->volume = proxy->filed;
    leaf->data = proxy;
    leaf->childs[1] = nullptr;
    proxy->leaf = leaf;
    leaves_.push_back(leaf);
  }
  tree.tree.m_root =
      leaves_.empty() ? nullptr : buildBalanced(leaves_.data(), leaves_.data() + leaves_.size(), nullptr, spareNodes_);
  tree.tree.m_leaves = static_cast<int>(leaves_.size());
  for (btDbvtNode* node : spareNodes_) btAlignedFree(node);
  spareNodes_.clear();
  tree.changed = true;
}

void LayeredBroadphase::destroyProxy(btBroadphaseProxy* base, btDispatcher* dispatcher) {
  auto* proxy = static_cast<Proxy*>(base);
  Tree& tree = *proxy->tree;
  if (proxy->leaf)
    tree.tree.remove(proxy->leaf);
  else
    batch_.erase(std::find(batch_.begin(), batch_.end(), proxy));
  if (!proxy->passive) --tree.active;
  if (--tree.proxies == 0) tree.masks = 0;
  pairs_.removeOverlappingPairsContainingProxy(proxy, dispatcher);
  delete proxy;
}

void LayeredBroadphase::setAabb(btBroadphaseProxy* base, const btVector3& aabbMin, const btVector3& aabbMax,
                                btDispatcher*) {
  auto* proxy = static_cast<Proxy*>(base);
  btDbvt& tree = proxy->tree->tree;
  btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
  if (!proxy->leaf) {
    // Still waiting in the batch: filed where it is now once the batch goes in.
    proxy->filed = box;
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    return;
  }
  bool refiled = true;
  if (proxy->filed.Contain(box)) {
    // Still inside the box it is filed under: the tree is not looked at.
    refiled = false;
  } else if (Intersect(proxy->filed, box)) {
    // Moved: grown ahead in the direction of travel, refiled only once it leaves that box.
    const btVector3 delta = aabbMin - proxy->m_aabbMin;
    btVector3 ahead = (proxy->m_aabbMax - proxy->m_aabbMin) / 2 * prediction_;
    for (int axis = 0; axis < 3; ++axis)
      if (delta[axis] < 0) ahead[axis] = -ahead[axis];
    refiled = tree.update(proxy->leaf, box, ahead, gDbvtMargin);
  } else {
    // Teleported.
    tree.update(proxy->leaf, box);
  }
  proxy->m_aabbMin = aabbMin;
  proxy->m_aabbMax = aabbMax;
  if (!refiled) return;
  proxy->filed = proxy->leaf->volume;
  proxy->tree->changed = true;
  collide(*proxy);
}

void LayeredBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
  aabbMin = proxy->m_aabbMin;
  aabbMax = proxy->m_aabbMax;
}

void LayeredBroadphase::collide(Proxy& proxy) {
  refiled_ = true;
  PairCollector collector;
  collector.pairs = &pairs_;
  collector.self = &proxy;
  for (auto& tree : trees_)
    if (tree->mayMeet(proxy) && (!proxy.passive || tree->active > 0))
      tree->tree.collideTVNoStackAlloc(tree->tree.m_root, proxy.filed, pairStack_, collector);
}

void LayeredBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                                const btVector3& aabbMin, const btVector3& aabbMax) {
  if (batching_) endBatch();
  RayTester tester(rayCallback);
  for (auto& tree : trees_)
    tree->tree.rayTestInternal(tree->tree.m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse,
                               rayCallback.m_signs, rayCallback.m_lambda_max, aabbMin, aabbMax, rayStack_, tester);
}

void LayeredBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                                 btBroadphaseAabbCallback& callback) {
  if (batching_) endBatch();
  AabbTester tester(callback);
  const btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
  for (auto& tree : trees_) tree->tree.collideTVNoStackAlloc(tree->tree.m_root, bounds, queryStack_, tester);
}

void LayeredBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  if (batching_) endBatch();
  if (refiled_) removeStalePairs(dispatcher);
  refiled_ = false;
  for (auto& tree : trees_) {
    if (!tree->changed) continue;
    tree->changed = false;
    tree->tree.optimizeIncremental(1 + tree->tree.m_leaves / 100);
  }
}

void LayeredBroadphase::removeStalePairs(btDispatcher* dispatcher) {
  btBroadphasePairArray& pairs = pairs_.getOverlappingPairArray();
  for (int i = 0; i < pairs.size();) {
    btBroadphasePair& pair = pairs[i];
    // Removal moves the last pair into this slot, which is looked at next.
    if (!filedBoxesOverlap(*pair.m_pProxy0, *pair.m_pProxy1))
      pairs_.removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
    else
      ++i;
  }
}

void LayeredBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  bool any = false;
  btDbvtVolume bounds;
  for (const auto& tree : trees_) {
    if (!tree->tree.m_root) continue;
    if (any)
      Merge(bounds, tree->tree.m_root->volume, bounds);
    else
      bounds = tree->tree.m_root->volume;
    any = true;
  }
  if (!any) bounds = btDbvtVolume::FromCR(btVector3(0, 0, 0), 0);
  aabbMin = bounds.Mins();
  aabbMax = bounds.Maxs();
}

}  // namespace engine::detail
