#include "tests/physics/HeapCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

namespace {

std::atomic<long long> allocations{0};

void* countedMalloc(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}

void* bulletAlloc(std::size_t size) { return countedMalloc(size); }
void bulletFree(void* block) { std::free(block); }

}  // namespace

// Every operator new of the test program, counted on its way to malloc.
void* operator new(std::size_t size) {
  if (void* block = countedMalloc(size)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace physics_test {

// Bullet frees what it took before the hook through the same free, so the hook can come and go.
HeapCount::HeapCount() : start_(allocations.load()) { btAlignedAllocSetCustom(bulletAlloc, bulletFree); }

HeapCount::~HeapCount() { btAlignedAllocSetCustom(nullptr, nullptr); }

long long HeapCount::made() const { return allocations.load() - start_; }

}  // namespace physics_test
