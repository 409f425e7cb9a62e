#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// 64-bit FNV-1a over raw bytes: cheap and stable across runs, which is all the mesh cache key needs.
class Fnv1a {
 public:
  void add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      hash_ ^= bytes[i];
      hash_ *= 1099511628211ull;
    }
  }
  // -0 and +0 hash alike so that a mirrored zero does not rebuild a mesh.
  void addFloat(float value) {
    if (value == 0.0f) value = 0.0f;
    add(&value, sizeof value);
  }
  void addInt(std::int64_t value) { add(&value, sizeof value); }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 14695981039346656037ull;
};

}  // namespace engine
