/*
 * Shared helpers for the save format tests: they locate and load reference files and compose
 * streams by hand. StreamBuilder appends records to one ByteWriter in call order and returns
 * itself, so a test reads as the list of records it makes. It does not check ids, lengths or
 * order, which is what allows inconsistent streams to be built. A stream is complete after end(),
 * and bytes() can be called at any point.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/nrbf/ByteWriter.h"
#include "engine/platform/nrbf/Wire.h"

namespace mechshift::testing {

// Reference saves written by the platform's own formatter; the environment may point elsewhere.
inline std::filesystem::path nrbfFixturesDir() {
  // An empty variable counts as unset and falls back to the compiled-in directory. Either way the
  // files are looked up in its "nrbf" subdirectory.
  const char* overridden = std::getenv("MECHSHIFT_FIXTURES_DIR");
  return std::filesystem::path(overridden && *overridden ? overridden : MECHSHIFT_FIXTURES_DIR) / "nrbf";
}

inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators do not skip whitespace bytes as formatted input would. A file that
  // cannot be opened gives an empty vector, so callers that need content must check for it.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Assembles streams record by record, so a test can state exactly which layout it feeds the reader.
class StreamBuilder {
 public:
  using RecordType = engine::nrbf::RecordType;

  StreamBuilder& header(std::int32_t rootId, std::int32_t major = 1, std::int32_t minor = 0) {
    out_.tag(RecordType::SerializedStreamHeader);
    out_.i32(rootId);
    out_.i32(-1);
    out_.i32(major);
    out_.i32(minor);
    return *this;
  }
  StreamBuilder& library(std::int32_t id, std::string_view name = "Any.Library") {
    out_.tag(RecordType::BinaryLibrary);
    out_.i32(id);
    out_.lengthPrefixedString(name);
    return *this;
  }
  // The LevelData class record; a member id of 0 writes ObjectNull for that array.
  StreamBuilder& levelData(std::int32_t id, std::int32_t libraryId, std::int32_t starsId, std::int32_t levelsId,
                           std::int32_t highScore = 0, bool firstTime = false, std::string_view name = "LevelData") {
    out_.tag(RecordType::ClassWithMembersAndTypes);
    out_.i32(id);
    out_.lengthPrefixedString(name);
    out_.i32(4);
    for (auto member : {"Stars", "highScore", "Levels", "IsGameStartedFirstTime"}) out_.lengthPrefixedString(member);
    // These two rows run parallel to the member names: Stars is 7 with 8 (an array of Int32),
    // highScore 0 with 8 (a plain Int32), Levels 7 with 1 and the flag 0 with 1.
    for (std::uint8_t type : {7, 0, 7, 0}) out_.u8(type);
    for (std::uint8_t type : {8, 8, 1, 1}) out_.u8(type);
    out_.i32(libraryId);
    // The values follow in the order of the names above, so the references and plain values
    // alternate. Changing one order without the other would shift what the reader sees.
    reference(starsId);
    out_.i32(highScore);
    reference(levelsId);
    out_.boolean(firstTime);
    return *this;
  }
  StreamBuilder& int32Array(std::int32_t id, const std::vector<std::int32_t>& values) {
    arrayHeader(id, static_cast<std::int32_t>(values.size()), 8);
    for (auto value : values) out_.i32(value);
    return *this;
  }
  // Takes bytes instead of bools so that a test can write values other than 0 and 1.
  StreamBuilder& boolArray(std::int32_t id, const std::vector<std::uint8_t>& bytes) {
    arrayHeader(id, static_cast<std::int32_t>(bytes.size()), 1);
    for (auto byte : bytes) out_.u8(byte);
    return *this;
  }
  // Writes the stated length without comparing it to the elements that follow, so a test can claim
  // more than it supplies.
  StreamBuilder& arrayHeader(std::int32_t id, std::int32_t length, std::uint8_t elementType) {
    out_.tag(RecordType::ArraySinglePrimitive);
    out_.i32(id);
    out_.i32(length);
    out_.u8(elementType);
    return *this;
  }
  StreamBuilder& end() {
    out_.tag(RecordType::MessageEnd);
    return *this;
  }
  StreamBuilder& raw(std::initializer_list<std::uint8_t> bytes) {
    for (auto byte : bytes) out_.u8(byte);
    return *this;
  }
  // take() empties the writer, so it is called on a copy and the builder can still be extended
  // afterwards.
  std::vector<std::uint8_t> bytes() const {
    auto copy = out_;
    return std::move(copy).take();
  }

 private:
  void reference(std::int32_t id) {
    if (id == 0) {
      out_.tag(RecordType::ObjectNull);
    } else {
      out_.tag(RecordType::MemberReference);
      out_.i32(id);
    }
  }
  engine::nrbf::ByteWriter out_;
};

}  // namespace mechshift::testing
