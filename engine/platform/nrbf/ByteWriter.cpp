/*
 * Encodes numbers, strings and counts byte by byte with shifts, so the output is the same on any
 * host.
 */
#include "engine/platform/nrbf/ByteWriter.h"

#include <bit>
#include <limits>
#include <stdexcept>

namespace engine::nrbf {

namespace {
void checkCount(std::size_t items) {
  if (items > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::length_error("more than 2^31-1 items cannot be saved");
  }
}
}  // namespace

void ByteWriter::i32(std::int32_t value) {
  auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i, bits >>= 8) u8(static_cast<std::uint8_t>(bits));
}

void ByteWriter::f32(float value) { i32(std::bit_cast<std::int32_t>(value)); }

void ByteWriter::lengthPrefixedString(std::string_view text) {
  // Must come before the cast below, which would silently cut a longer size to 32 bits.
  checkCount(text.size());
  auto length = static_cast<std::uint32_t>(text.size());
  // Low seven bits go first, with the high bit set while more follow: 300 is written as AC 02, and
  // 0 as a single zero byte.
  for (; length >= 0x80; length >>= 7) u8(static_cast<std::uint8_t>(length | 0x80));
  u8(static_cast<std::uint8_t>(length));
  bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void ByteWriter::count(std::size_t items) {
  checkCount(items);
  i32(static_cast<std::int32_t>(items));
}

}  // namespace engine::nrbf
