/*
 * Owns objects in a vector of slots and keeps each object's own slot number in step, so removal
 * needs no search. Taking an object leaves a null slot; closeGaps later packs the rest in order
 * and renumbers them.
 */
#include "engine/core/ObjectList.h"

#include "engine/core/Object.h"

namespace engine {

ObjectList::~ObjectList() { clear(); }

void ObjectList::add(std::unique_ptr<Object> object) {
  object->listSlot_ = slots_.size();
  slots_.push_back(std::move(object));
}

void ObjectList::reserve(std::size_t count) { slots_.reserve(count); }

std::unique_ptr<Object> ObjectList::take(Object& object) {
  const std::size_t slot = object.listSlot_;
  if (slot >= slots_.size() || slots_[slot].get() != &object) return nullptr;
  // firstGap_ is stale while gaps_ is zero, so the first gap sets it outright and later ones can
  // only lower it.
  if (gaps_++ == 0 || slot < firstGap_) firstGap_ = slot;
  return std::move(slots_[slot]);
}

void ObjectList::clear() {
  // The list reads as empty while the objects go, first to last.
  std::vector<std::unique_ptr<Object>> doomed = std::move(slots_);
  slots_.clear();
  gaps_ = 0;
  for (auto& object : doomed) object.reset();
}

void ObjectList::closeGaps() const {
  std::size_t kept = firstGap_;
  for (std::size_t i = firstGap_; i < slots_.size(); ++i) {
    if (!slots_[i]) continue;
    if (i != kept) {
      slots_[kept] = std::move(slots_[i]);
      slots_[kept]->listSlot_ = kept;
    }
    ++kept;
  }
  slots_.resize(kept);
  gaps_ = 0;
}

}  // namespace engine
