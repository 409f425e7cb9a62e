#pragma once

namespace physics_test {

// Counts the heap allocations made while it lives: every operator new of the program and every block
// Bullet takes (through its own allocation hook, since it does not use operator new).
class HeapCount {
 public:
  HeapCount();
  ~HeapCount();
  HeapCount(const HeapCount&) = delete;
  HeapCount& operator=(const HeapCount&) = delete;

  long long made() const;

 private:
  long long start_;
};

}  // namespace physics_test
