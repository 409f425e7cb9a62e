/*
 * Reads values from a byte span, with take as the one place that checks the bounds and moves the
 * offset. Numbers are put together by shifts, so the host's byte order does not matter.
 */
#include "engine/platform/nrbf/ByteReader.h"

#include <bit>

namespace engine::nrbf {

std::span<const std::uint8_t> ByteReader::take(std::size_t size) {
  // Compared with what is left rather than adding size to the offset, a sum that could wrap
  // around.
  if (size > remaining()) {
    throw FormatError("data ends at offset " + std::to_string(bytes_.size()) + " but " + std::to_string(size) +
                      " bytes are needed at offset " + std::to_string(offset_));
  }
  const auto taken = bytes_.subspan(offset_, size);
  offset_ += size;
  return taken;
}

std::uint8_t ByteReader::u8() { return take(1)[0]; }

bool ByteReader::boolean() {
  const auto value = u8();
  if (value > 1) {
    throw FormatError("Boolean byte " + std::to_string(value) + " at offset " + std::to_string(offset_ - 1));
  }
  return value == 1;
}

std::int32_t ByteReader::i32() {
  const auto bytes = take(4);
  std::uint32_t value = 0;
  // Goes from the highest byte down: 2A 01 00 00 gives 1 * 256 + 42 = 298.
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[i];
  return static_cast<std::int32_t>(value);
}

float ByteReader::f32() { return std::bit_cast<float>(i32()); }

std::string ByteReader::lengthPrefixedString() {
  // The length is 7 bits per byte, low group first, high bit set on all but the last; five bytes hold 31 bits.
  std::uint32_t length = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = u8();
    // The fifth byte has room for three more bits. The test also refuses a set high bit, so the
    // loop ends here at the latest. A shorter case: AC 02 gives 44 + (2 << 7) = 300.
    if (shift == 28 && byte > 0x07) {
      throw FormatError("string length over 31 bits at offset " + std::to_string(offset_ - 1));
    }
    length |= static_cast<std::uint32_t>(byte & 0x7f) << shift;
    if ((byte & 0x80) == 0) break;
  }
  const auto text = take(length);
  return std::string(text.begin(), text.end());
}

std::size_t ByteReader::count(std::int32_t value, std::size_t minItemSize) const {
  if (value < 0) throw FormatError("negative count " + std::to_string(value) + " before offset " + std::to_string(offset_));
  const auto items = static_cast<std::size_t>(value);
  // Dividing avoids a product that could overflow: with 10 bytes left and 4 per item, 10 / 4 = 2,
  // so a count of 3 is refused.
  if (minItemSize > 0 && items > remaining() / minItemSize) {
    throw FormatError("count " + std::to_string(value) + " before offset " + std::to_string(offset_) +
                      " exceeds the " + std::to_string(remaining()) + " bytes left");
  }
  return items;
}

}  // namespace engine::nrbf
