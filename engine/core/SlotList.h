#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Prefetch.h"

namespace engine {

// The components a system visits every frame, in the order they joined. Entries are plain pointers: a
// handle would cost each visit the line of the handle's anchor as well as the component's own. So a
// component must leave (remove) before it is deleted, from its disable step or its destructor; `Slot`
// is the member where it keeps its place. Leaving makes a hole, which the next visit drops afterwards.
template <class T, std::size_t T::*Slot>
class SlotList {
 public:
  void add(T& item) {
    item.*Slot = items_.size();
    items_.push_back(&item);
  }

  void remove(T& item) {
    const std::size_t slot = item.*Slot;
    if (slot < items_.size() && items_[slot] == &item) {
      items_[slot] = nullptr;
      holes_ = true;
    }
  }

  // Calls `visit` on each item, `lines` of each warmed a few entries ahead. By index: an item that joins
  // during the visit is first visited the next time.
  template <class Visit>
  void visitAll(std::size_t lines, Visit&& visit) {
    constexpr std::size_t kAhead = 4;
    const std::size_t count = items_.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (i + kAhead < count && items_[i + kAhead]) prefetch(items_[i + kAhead], lines);
      if (T* item = items_[i]) visit(*item);
    }
    if (holes_) compact();
  }

  std::size_t size() const { return items_.size(); }

 private:
  void compact() {
    std::size_t out = 0;
    for (T* item : items_) {
      if (!item) continue;
      item->*Slot = out;
      items_[out++] = item;
    }
    items_.resize(out);
    holes_ = false;
  }

  std::vector<T*> items_;
  bool holes_ = false;
};

}  // namespace engine
