#include "engine/core/Handle.h"

#include <algorithm>

namespace engine::detail {

thread_local CloneContext* CloneContext::active_ = nullptr;

CloneContext* CloneContext::active() { return active_; }

CloneContext::CloneContext() : previous_(active_) { active_ = this; }

CloneContext::~CloneContext() { active_ = previous_; }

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
