#pragma once

#include <cstddef>

namespace engine {

// Asks the processor to start loading the memory at `address` (and the `lines` cache lines after it, 64
// bytes each) without waiting for it. Frame loops over thousands of heap objects warm an item a few places
// ahead, so that its loads overlap the work on the items before it instead of stalling one after another.
inline void prefetch(const void* address, std::size_t lines = 1) {
  const char* at = static_cast<const char*>(address);
  for (std::size_t i = 0; i < lines; ++i) __builtin_prefetch(at + 64 * i);
}

}  // namespace engine
