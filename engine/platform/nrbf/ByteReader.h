#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

#include "engine/platform/nrbf/Wire.h"

namespace engine::nrbf {

// Little-endian reads that never pass the end of the buffer: each throws FormatError instead.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint8_t u8();
  // Only 0 and 1 are booleans; any other byte means the stream is not what it claims to be.
  bool boolean();
  std::int32_t i32();
  float f32();
  std::string lengthPrefixedString();
  // Checks an Int32 item count, read just before, against the unread bytes, with every item taking at
  // least `minItemSize` bytes. A count the rest of the stream cannot hold is rejected here, so a forged
  // length never reaches an allocation.
  std::size_t count(std::int32_t value, std::size_t minItemSize) const;

  // The byte as an enum value, unchecked: callers switch over the values they accept.
  template <typename Enum>
    requires std::is_enum_v<Enum>
  Enum tag() {
    return static_cast<Enum>(u8());
  }

  std::size_t offset() const { return offset_; }
  std::size_t remaining() const { return bytes_.size() - offset_; }

 private:
  std::span<const std::uint8_t> take(std::size_t size);

  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
};

}  // namespace engine::nrbf
