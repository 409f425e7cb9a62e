/*
 * Parses a stream holding one class record and the primitive arrays its members refer to, and
 * throws FormatError at the first thing it does not accept. After the header, run handles records
 * in stream order until the end record. References are stored as bare ids and checked only when
 * all records are in, because an array may follow the class that names it. The id sets, the root
 * and the array maps are the state the record methods share.
 */
#include "engine/platform/nrbf/Document.h"

#include <optional>
#include <set>

#include "engine/platform/nrbf/ByteReader.h"
#include "engine/platform/nrbf/Primitives.h"

namespace engine::nrbf {

namespace {

// Gives the position after the last read, so a value just found wrong lies before this offset.
std::string at(const ByteReader& in) { return " at offset " + std::to_string(in.offset()); }

// Object and library ids only have to be unique; the formatter counts from 1 but nothing relies on it.
void claimId(std::set<std::int32_t>& used, std::int32_t id, const char* what, const ByteReader& in) {
  if (id == 0) throw FormatError(std::string(what) + " id 0" + at(in));
  // Libraries and objects have separate sets, so a library and an object may carry the same
  // number.
  if (!used.insert(id).second) throw FormatError(std::string(what) + " id " + std::to_string(id) + " used twice" + at(in));
}

PrimitiveType primitiveType(ByteReader& in) {
  const auto type = in.tag<PrimitiveType>();
  // Rejects every code the saves never hold.
  visitPrimitiveType(type, [](auto) {});
  return type;
}

class Parser {
 public:
  explicit Parser(std::span<const std::uint8_t> bytes) : in_(bytes) {}

  Document run() {
    const auto rootId = header();
    for (;;) {
      // The tag is an unchecked byte; values without a case end in the default branch.
      const auto type = in_.tag<RecordType>();
      if (type == RecordType::MessageEnd) break;
      switch (type) {
        case RecordType::BinaryLibrary: library(); break;
        case RecordType::ClassWithMembersAndTypes: classRecord(); break;
        case RecordType::ArraySinglePrimitive: array(); break;
        default:
          throw FormatError("unsupported record type " + std::to_string(static_cast<int>(type)) + " before offset " +
                            std::to_string(in_.offset()));
      }
    }
    if (in_.remaining() != 0) throw FormatError(std::to_string(in_.remaining()) + " bytes after the end record");
    if (!root_) throw FormatError("no class record in the stream");
    // The header names the root before any record is read, so the match can only be checked here.
    if (root_->id != rootId) {
      throw FormatError("root id " + std::to_string(rootId) + " names no class record (the class has id " +
                        std::to_string(root_->id) + ")");
    }
    resolveReferences();
    // The results are moved out, so a Parser can run only once.
    return Document{std::move(*root_), std::move(arrays_)};
  }

 private:
  std::int32_t header() {
    if (in_.tag<RecordType>() != RecordType::SerializedStreamHeader) throw FormatError("no stream header at offset 0");
    const auto rootId = in_.i32();
    in_.i32();  // header id: only remoting messages give it a meaning
    const auto major = in_.i32();
    const auto minor = in_.i32();
    if (major != kMajorVersion || minor != kMinorVersion) {
      throw FormatError("format version " + std::to_string(major) + "." + std::to_string(minor));
    }
    return rootId;
  }

  void library() {
    const auto id = in_.i32();
    // Stricter than claimId, which refuses only 0: object ids may be negative, library ids may
    // not.
    if (id <= 0) throw FormatError("library id " + std::to_string(id) + at(in_));
    claimId(libraryIds_, id, "library", in_);
    in_.lengthPrefixedString();  // any library name will do: the class name and members decide
  }

  void classRecord() {
    if (root_) throw FormatError("second class record" + at(in_));
    ClassRecord record;
    record.id = in_.i32();
    claimId(objectIds_, record.id, "object", in_);
    record.name = in_.lengthPrefixedString();
    // Each member takes at least a name length, a type code, a type detail and a value byte.
    const auto count = in_.count(in_.i32(), 4);
    // The count has been checked against the bytes left, which bounds this allocation: 4000 bytes
    // allow at most 1000 members.
    record.members.resize(count);
    // The stream stores members by column: all names, all type codes, all primitive codes, the
    // library id, then all values. The loops follow that order and cannot be merged.
    for (auto& member : record.members) member.name = in_.lengthPrefixedString();
    for (auto& member : record.members) {
      member.type = in_.tag<BinaryType>();
      if (member.type != BinaryType::Primitive && member.type != BinaryType::PrimitiveArray) {
        throw FormatError("member '" + member.name + "' has unsupported type " +
                          std::to_string(static_cast<int>(member.type)));
      }
    }
    // For an array member this is the element type, which resolveReferences compares with the
    // array found.
    for (auto& member : record.members) member.primitive = primitiveType(in_);
    const auto libraryId = in_.i32();
    // A library record therefore has to come before the class that uses it.
    if (!libraryIds_.contains(libraryId)) {
      throw FormatError("class '" + record.name + "' names library " + std::to_string(libraryId) +
                        ", which no earlier record defines");
    }
    for (auto& member : record.members) member.value = memberValue(member);
    root_ = std::move(record);
  }

  MemberValue memberValue(const Member& member) {
    if (member.type == BinaryType::Primitive) {
      // The visitor's argument serves only to select T; its value is not used.
      return visitPrimitiveType(member.primitive,
                                [&]<typename T>(T) -> MemberValue { return PrimitiveTraits<T>::read(in_); });
    }
    switch (in_.tag<RecordType>()) {
      // Only the id is kept, since the array may not have been read yet.
      case RecordType::MemberReference: return Reference{in_.i32()};
      case RecordType::ObjectNull: return Null{};
      default: throw FormatError("member '" + member.name + "' is neither a reference nor null" + at(in_));
    }
  }

  void array() {
    const auto id = in_.i32();
    claimId(objectIds_, id, "object", in_);
    const auto length = in_.i32();
    const auto type = primitiveType(in_);
    // claimId has already refused a repeated id, so this emplace cannot meet an existing entry.
    arrays_.emplace(id, visitPrimitiveType(type, [&]<typename T>(T) -> ArrayValues {
      // The length can be checked only now that the element type gives a size, and before the
      // vector is allocated: with 10 bytes left and 4-byte elements, a length of 3 throws.
      std::vector<T> values(in_.count(length, PrimitiveTraits<T>::size));
      for (std::size_t i = 0; i < values.size(); ++i) values[i] = PrimitiveTraits<T>::read(in_);
      return values;
    }));
    // Filled together with arrays_, so both maps hold the same ids.
    arrayTypes_.emplace(id, type);
  }

  void resolveReferences() {
    std::set<std::int32_t> referenced;
    for (const auto& member : root_->members) {
      // Primitive and null members have nothing to resolve.
      const auto* reference = std::get_if<Reference>(&member.value);
      if (reference == nullptr) continue;
      const auto type = arrayTypes_.find(reference->id);
      if (type == arrayTypes_.end()) {
        throw FormatError("member '" + member.name + "' refers to missing object " + std::to_string(reference->id));
      }
      if (type->second != member.primitive) {
        throw FormatError("member '" + member.name + "' refers to an array of another element type");
      }
      // An array belongs to one member, so a second reference to it is refused.
      if (!referenced.insert(reference->id).second) {
        throw FormatError("object " + std::to_string(reference->id) + " is referenced twice");
      }
    }
    // Each id in the set exists and was counted once, so equal sizes prove that no array is left
    // over: three arrays with two referenced would throw.
    if (referenced.size() != arrays_.size()) throw FormatError("the stream holds an array no member refers to");
  }

  ByteReader in_;
  std::set<std::int32_t> libraryIds_;
  std::set<std::int32_t> objectIds_;
  std::optional<ClassRecord> root_;
  std::map<std::int32_t, ArrayValues> arrays_;
  std::map<std::int32_t, PrimitiveType> arrayTypes_;
};

}  // namespace

Document parseDocument(std::span<const std::uint8_t> bytes) { return Parser(bytes).run(); }

}  // namespace engine::nrbf
