#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/nrbf/ByteReader.h"
#include "engine/platform/nrbf/ByteWriter.h"
#include "engine/platform/nrbf/Wire.h"

namespace engine::nrbf {

// How each primitive the saves use is coded, keyed by its C++ type.
template <typename T>
struct PrimitiveTraits;

template <>
struct PrimitiveTraits<bool> {
  static constexpr PrimitiveType type = PrimitiveType::Boolean;
  static constexpr std::size_t size = 1;
  static bool read(ByteReader& in) { return in.boolean(); }
  static void write(ByteWriter& out, bool value) { out.boolean(value); }
};

template <>
struct PrimitiveTraits<std::int32_t> {
  static constexpr PrimitiveType type = PrimitiveType::Int32;
  static constexpr std::size_t size = 4;
  static std::int32_t read(ByteReader& in) { return in.i32(); }
  static void write(ByteWriter& out, std::int32_t value) { out.i32(value); }
};

template <>
struct PrimitiveTraits<float> {
  static constexpr PrimitiveType type = PrimitiveType::Single;
  static constexpr std::size_t size = 4;
  static float read(ByteReader& in) { return in.f32(); }
  static void write(ByteWriter& out, float value) { out.f32(value); }
};

// Calls visitor(T{}) with the C++ type of a primitive type code read from a stream; any code without
// PrimitiveTraits is rejected here, which makes this the one place stream type codes are checked.
template <typename Visitor>
decltype(auto) visitPrimitiveType(PrimitiveType type, Visitor&& visitor) {
  switch (type) {
    case PrimitiveType::Boolean: return visitor(bool{});
    case PrimitiveType::Int32: return visitor(std::int32_t{});
    case PrimitiveType::Single: return visitor(float{});
  }
  throw FormatError("unsupported primitive type " + std::to_string(static_cast<int>(type)));
}

}  // namespace engine::nrbf
