#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class Object;

// The objects a parent (or a scene, as its roots) owns, in the order they were added. An object knows its
// place in the list, so taking it out is immediate; the gap it leaves is closed the next time the list is
// read by position. Destroying or moving many objects at once then costs in proportion to their number,
// not to the list's length for each one, and the order seen through positions stays the same.
class ObjectList {
 public:
  // Walks the objects in order, skipping gaps; objects added during the walk are not visited.
  class Iterator {
   public:
    Object& operator*() const { return *list_->slots_[index_]; }
    Iterator& operator++() {
      ++index_;
      skipGaps();
      return *this;
    }
    bool operator!=(const Iterator& end) const { return index_ < end.index_; }

   private:
    friend class ObjectList;
    Iterator(const ObjectList& list, std::size_t index) : list_(&list), index_(index) {}
    void skipGaps() {
      while (index_ < list_->slots_.size() && !list_->slots_[index_]) ++index_;
    }
    const ObjectList* list_;
    std::size_t index_;
  };

  ObjectList() = default;
  ~ObjectList();
  ObjectList(const ObjectList&) = delete;
  ObjectList& operator=(const ObjectList&) = delete;

  void add(std::unique_ptr<Object> object);
  // Room for `count` objects in all, so that adding them allocates once.
  void reserve(std::size_t count);
  // The object, no longer in the list; null when it is not in this one.
  std::unique_ptr<Object> take(Object& object);
  // Destroys the objects in order.
  void clear();

  std::size_t size() const {
    close();
    return slots_.size();
  }
  Object& operator[](std::size_t index) const {
    close();
    return *slots_[index];
  }
  Iterator begin() const {
    Iterator it(*this, 0);
    it.skipGaps();
    return it;
  }
  Iterator end() const { return Iterator(*this, slots_.size()); }

 private:
  void close() const {
    if (gaps_ > 0) closeGaps();
  }
  void closeGaps() const;

  mutable std::vector<std::unique_ptr<Object>> slots_;
  mutable std::size_t gaps_ = 0;
  mutable std::size_t firstGap_ = 0;  // nothing before it moves when the gaps close
};

}  // namespace engine
