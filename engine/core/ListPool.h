#pragma once

#include <utility>
#include <vector>

namespace engine {

// Lists that live for one call, kept for the next call instead of freed, so that walks made every frame
// (waking a copy, destroying one) take nothing from the heap once the lists have grown. Calls may nest:
// each borrows a list of its own.
template <class T>
class ListPool {
 public:
  // A list, empty, for as long as it lives; then back to the pool with its room.
  class Borrowed {
   public:
    explicit Borrowed(ListPool& pool) : pool_(pool), list_(pool.take()) {}
    ~Borrowed() { pool_.give(std::move(list_)); }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;

    std::vector<T>& operator*() { return list_; }
    std::vector<T>* operator->() { return &list_; }

   private:
    ListPool& pool_;
    std::vector<T> list_;
  };

  Borrowed borrow() { return Borrowed(*this); }

  // The same by hand, for lists kept by an object of a scope of its own.
  std::vector<T> take() {
    if (spare_.empty()) return {};
    std::vector<T> list = std::move(spare_.back());
    spare_.pop_back();
    return list;
  }
  void give(std::vector<T>&& list) {
    list.clear();
    spare_.push_back(std::move(list));
  }

 private:
  std::vector<std::vector<T>> spare_;
};

}  // namespace engine
