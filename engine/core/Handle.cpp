#include "engine/core/Handle.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "engine/core/ListPool.h"

namespace engine::detail {

namespace {
// Freed anchor blocks, all of the one size the shared count of an anchor takes. Never destroyed, so that
// handles let go during the program's exit still find it.
struct FreeBlocks {
  struct Node {
    Node* next;
  };
  std::mutex mutex;
  Node* head = nullptr;
  std::size_t size = 0;
};
FreeBlocks& freeBlocks() {
  static FreeBlocks* blocks = new FreeBlocks;
  return *blocks;
}
}  // namespace

void* takeAnchorBlock(std::size_t size) {
  FreeBlocks& blocks = freeBlocks();
  {
    std::lock_guard lock(blocks.mutex);
    if (size == blocks.size && blocks.head) {
      FreeBlocks::Node* node = blocks.head;
      blocks.head = node->next;
      return node;
    }
  }
  return ::operator new(size);
}

void giveAnchorBlock(void* block, std::size_t size) noexcept {
  FreeBlocks& blocks = freeBlocks();
  if (size >= sizeof(FreeBlocks::Node)) {
    std::lock_guard lock(blocks.mutex);
    if (blocks.size == 0) blocks.size = size;
    if (size == blocks.size) {
      blocks.head = new (block) FreeBlocks::Node{blocks.head};
      return;
    }
  }
  ::operator delete(block);
}

thread_local CloneContext* CloneContext::active_ = nullptr;

CloneContext* CloneContext::active() { return active_; }

namespace {
// A copy's lists go back for the next copy: instantiating shots and effects is a thing of every frame.
ListPool<std::shared_ptr<Anchor>*>& slotLists() {
  thread_local ListPool<std::shared_ptr<Anchor>*> lists;
  return lists;
}
ListPool<std::pair<const Anchor*, std::shared_ptr<Anchor>>>& remapLists() {
  thread_local ListPool<std::pair<const Anchor*, std::shared_ptr<Anchor>>> lists;
  return lists;
}
}  // namespace

CloneContext::CloneContext() : previous_(active_), slots_(slotLists().take()), remap_(remapLists().take()) {
  active_ = this;
}

CloneContext::~CloneContext() {
  active_ = previous_;
  slotLists().give(std::move(slots_));
  remapLists().give(std::move(remap_));
}

void CloneContext::applyRemap() {
  std::sort(remap_.begin(), remap_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto* slot : slots_) {
    const Anchor* from = slot->get();
    auto it = std::lower_bound(remap_.begin(), remap_.end(), from,
                               [](const auto& entry, const Anchor* key) { return entry.first < key; });
    if (it != remap_.end() && it->first == from) *slot = it->second;
  }
  slots_.clear();
}

}  // namespace engine::detail
