// The game executable's deallocation functions: the standard ones, except that once the process is
// ending (ProcessEnd) they keep the memory. Tearing down a played level frees tens of thousands of
// blocks, and about two thirds of that teardown's time went into the heap's bookkeeping for memory the
// process was about to give back whole. Builds with a sanitizer leave this file out (app/CMakeLists.txt),
// so that they still see every block freed.
#include <cstdlib>
#include <new>

#include "app/session/ProcessEnd.h"

namespace {

void release(void* block) noexcept {
  if (!mechshift::app::ProcessEnd::begun()) std::free(block);
}

}  // namespace

void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete(void* block, std::align_val_t) noexcept { release(block); }
void operator delete[](void* block, std::align_val_t) noexcept { release(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { release(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { release(block); }
