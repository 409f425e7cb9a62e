#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "engine/platform/nrbf/Wire.h"

namespace engine::nrbf {

struct Null {};
struct Reference {
  std::int32_t id;
};

// A primitive member holds its value inline; an array member holds a reference or null.
using MemberValue = std::variant<Null, Reference, bool, std::int32_t, float>;

struct Member {
  std::string name;
  BinaryType type;
  PrimitiveType primitive;  // of the value or of the array's elements
  MemberValue value;
};

struct ClassRecord {
  std::int32_t id;
  std::string name;
  std::vector<Member> members;
};

using ArrayValues = std::variant<std::vector<bool>, std::vector<std::int32_t>, std::vector<float>>;

// A stream as plain data: its root class and the primitive arrays it holds, by object id. Names in it are
// only compared, never used to make anything; binding to a record checks them against what the game expects.
struct Document {
  ClassRecord root;
  std::map<std::int32_t, ArrayValues> arrays;

  template <typename T>
  const std::vector<T>& array(std::int32_t id) const {
    const auto found = arrays.find(id);
    if (found == arrays.end()) throw FormatError("reference to missing array object " + std::to_string(id));
    const auto* values = std::get_if<std::vector<T>>(&found->second);
    if (values == nullptr) throw FormatError("array object " + std::to_string(id) + " has the wrong element type");
    return *values;
  }
};

// Throws FormatError unless `bytes` is one complete stream: the header, then libraries, exactly one class
// record (the root) and primitive arrays in any order, then the end record and nothing after it. Every
// reference of the root names an array of the member's element type and every array is referenced once.
Document parseDocument(std::span<const std::uint8_t> bytes);

}  // namespace engine::nrbf
