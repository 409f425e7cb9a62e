/*
 * Collects output in a growing byte vector, which take hands over once writing is finished.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine::nrbf {

// Little-endian appends mirroring ByteReader.
class ByteWriter {
 public:
  void u8(std::uint8_t value) { bytes_.push_back(value); }
  void boolean(bool value) { u8(value ? 1 : 0); }
  void i32(std::int32_t value);
  void f32(float value);
  void lengthPrefixedString(std::string_view text);
  // Throws std::length_error for a count the format cannot store.
  void count(std::size_t items);

  template <typename Enum>
    requires std::is_enum_v<Enum>
  void tag(Enum value) {
    // The cast keeps the low 8 bits, so the enum's values have to fit in one byte.
    u8(static_cast<std::uint8_t>(value));
  }

  // The other writer must not be this one, as a vector cannot insert its own range.
  void append(const ByteWriter& other) { bytes_.insert(bytes_.end(), other.bytes_.begin(), other.bytes_.end()); }
  // Callable only on an rvalue, as in std::move(writer).take(), because it empties the writer.
  std::vector<std::uint8_t> take() && { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace engine::nrbf
