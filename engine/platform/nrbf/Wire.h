#pragma once

#include <cstdint>
#include <stdexcept>

// Codes of the binary record stream, limited to what the game's saves contain: anything else in a file is
// rejected rather than skipped, because skipping would need to understand it.
namespace engine::nrbf {

// Thrown inside the reader on the first thing wrong with a stream; the public readers turn it into nullopt.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class RecordType : std::uint8_t {
  SerializedStreamHeader = 0,
  ClassWithMembersAndTypes = 5,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ArraySinglePrimitive = 15,
};

enum class BinaryType : std::uint8_t {
  Primitive = 0,
  PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
  Boolean = 1,
  Int32 = 8,
  Single = 11,
};

inline constexpr std::int32_t kMajorVersion = 1;
inline constexpr std::int32_t kMinorVersion = 0;
// Header id of a plain file stream (other values belong to remoting messages).
inline constexpr std::int32_t kNoHeaderId = -1;

}  // namespace engine::nrbf
