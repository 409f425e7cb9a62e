/*
 * Turns save records into the binary record stream and back. Reading parses the bytes into a
 * Document and then binds its root to a record; a FormatError from either stage becomes nullopt
 * plus a message. Writing walks the same RecordLayout tables four times, because the stream holds
 * all member names, then all binary types, then all primitive types, then the values. Both
 * directions take a member's shape from MemberCoding and its element coding from PrimitiveTraits,
 * so they agree on what a file looks like.
 */
#include "engine/platform/nrbf/SaveFormat.h"

#include <functional>
#include <tuple>

#include "engine/platform/nrbf/ByteWriter.h"
#include "engine/platform/nrbf/Document.h"
#include "engine/platform/nrbf/Primitives.h"
#include "engine/platform/nrbf/RecordLayout.h"

namespace engine::nrbf {

namespace {

// How a C++ member type is stored: an optional vector is a primitive array member, anything else a
// primitive member.
template <typename T>
struct MemberCoding {
  using Element = T;
  static constexpr BinaryType binaryType = BinaryType::Primitive;
};
template <typename T>
struct MemberCoding<std::optional<std::vector<T>>> {
  using Element = T;
  static constexpr BinaryType binaryType = BinaryType::PrimitiveArray;
};

// Matches members by position and name together, so a root with the right members in another order
// is rejected. Throws FormatError on the first mismatch.
template <typename Record>
Record bind(const Document& document) {
  using Layout = RecordLayout<Record>;
  const auto& root = document.root;
  if (root.name != Layout::className) {
    throw FormatError("root is a '" + root.name + "', not a '" + std::string(Layout::className) + "'");
  }
  // Checked before the walk below, which indexes root.members without a bounds check of its own.
  if (root.members.size() != std::tuple_size_v<decltype(Layout::fields)>) {
    throw FormatError("'" + root.name + "' has " + std::to_string(root.members.size()) + " members");
  }
  Record record;
  std::size_t index = 0;
  forEachField<Record>([&](const auto& field) {
    using Type = typename std::decay_t<decltype(field)>::Type;
    using Coding = MemberCoding<Type>;
    using Element = typename Coding::Element;
    // The increment happens before the message is built, so it counts from one: a wrong first
    // member is reported as "member 1".
    const auto& member = root.members[index++];
    if (member.name != field.name) {
      throw FormatError("member " + std::to_string(index) + " is '" + member.name + "', not '" +
                        std::string(field.name) + "'");
    }
    if (member.type != Coding::binaryType || member.primitive != PrimitiveTraits<Element>::type) {
      throw FormatError("member '" + member.name + "' has another type");
    }
    auto& target = record.*field.member;
    if constexpr (Coding::binaryType == BinaryType::Primitive) {
      // Relies on the parser storing the alternative that goes with the declared type. A mismatch
      // would throw std::bad_variant_access, which the FormatError handlers in the readers do not
      // catch.
      target = std::get<Element>(member.value);
    } else if (const auto* reference = std::get_if<Reference>(&member.value)) {
      // Copies the array, so the record stays valid after the Document is gone.
      target = document.array<Element>(reference->id);
    } else {
      // A null member becomes an empty optional, distinct from an array of length zero; the writer
      // keeps the two apart as well.
      target.reset();
    }
  });
  return record;
}

template <typename Record>
std::optional<Record> readAs(std::span<const std::uint8_t> bytes, std::string* error) {
  try {
    return bind<Record>(parseDocument(bytes));
  } catch (const FormatError& failure) {
    if (error) *error = failure.what();
    return std::nullopt;
  }
}

// The header and the class record must both carry the root id. Arrays are numbered from the
// library id plus one, so changing either constant changes the bytes of every file written.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;

template <typename Record>
std::vector<std::uint8_t> write(const Record& record, std::string_view libraryName) {
  using Layout = RecordLayout<Record>;
  ByteWriter out;
  out.tag(RecordType::SerializedStreamHeader);
  out.i32(kRootId);
  out.i32(kNoHeaderId);
  out.i32(kMajorVersion);
  out.i32(kMinorVersion);

  out.tag(RecordType::BinaryLibrary);
  out.i32(kLibraryId);
  out.lengthPrefixedString(libraryName);

  out.tag(RecordType::ClassWithMembersAndTypes);
  out.i32(kRootId);
  out.lengthPrefixedString(Layout::className);
  out.count(std::tuple_size_v<decltype(Layout::fields)>);
  forEachField<Record>([&](const auto& field) { out.lengthPrefixedString(field.name); });
  forEachField<Record>([&](const auto& field) {
    out.tag(MemberCoding<typename std::decay_t<decltype(field)>::Type>::binaryType);
  });
  forEachField<Record>([&](const auto& field) {
    using Element = typename MemberCoding<typename std::decay_t<decltype(field)>::Type>::Element;
    out.tag(PrimitiveTraits<Element>::type);
  });
  // Names the library record written above as the home of the class, and closes the type
  // information; member values start right after it.
  out.i32(kLibraryId);

  // Arrays follow the class record, numbered in the order the members refer to them.
  ByteWriter arrays;
  std::int32_t nextId = kLibraryId + 1;
  forEachField<Record>([&](const auto& field) {
    using Coding = MemberCoding<typename std::decay_t<decltype(field)>::Type>;
    using Element = typename Coding::Element;
    const auto& value = record.*field.member;
    if constexpr (Coding::binaryType == BinaryType::Primitive) {
      PrimitiveTraits<Element>::write(out, value);
    } else if (!value) {
      out.tag(RecordType::ObjectNull);
    } else {
      // Only present arrays use up an id. With Stars null and Levels set, Levels gets 3; with both
      // set, Stars gets 3 and Levels 4.
      const auto id = nextId++;
      out.tag(RecordType::MemberReference);
      out.i32(id);
      // Goes to a separate buffer because later members still have to write their values into the
      // class record, ahead of any array.
      arrays.tag(RecordType::ArraySinglePrimitive);
      arrays.i32(id);
      arrays.count(value->size());
      arrays.tag(PrimitiveTraits<Element>::type);
      // Copying into Element also turns the proxy that std::vector<bool> yields into a plain bool.
      for (const Element element : *value) PrimitiveTraits<Element>::write(arrays, element);
    }
  });
  out.append(arrays);
  out.tag(RecordType::MessageEnd);
  return std::move(out).take();
}

}  // namespace

std::optional<LevelDataRecord> readLevelData(std::span<const std::uint8_t> bytes, std::string* error) {
  return readAs<LevelDataRecord>(bytes, error);
}

std::optional<PlayerDataRecord> readPlayerData(std::span<const std::uint8_t> bytes, std::string* error) {
  return readAs<PlayerDataRecord>(bytes, error);
}

std::optional<SaveRecord> readSaveRecord(std::span<const std::uint8_t> bytes, std::string* error) {
  try {
    const auto document = parseDocument(bytes);
    std::optional<SaveRecord> record;
    // The class name in the file picks the type to bind. A FormatError thrown by bind passes
    // through the visitor to the handler below.
    const bool known = visitRecordType(document.root.name, [&]<typename Record>(std::type_identity<Record>) {
      record = bind<Record>(document);
    });
    if (!known) throw FormatError("root is a '" + document.root.name + "', which is no save record");
    return record;
  } catch (const FormatError& failure) {
    if (error) *error = failure.what();
    return std::nullopt;
  }
}

std::vector<std::uint8_t> writeLevelData(const LevelDataRecord& record, std::string_view libraryName) {
  return write(record, libraryName);
}

std::vector<std::uint8_t> writePlayerData(const PlayerDataRecord& record, std::string_view libraryName) {
  return write(record, libraryName);
}

std::vector<std::uint8_t> writeSaveRecord(const SaveRecord& record, std::string_view libraryName) {
  return std::visit([&](const auto& value) { return write(value, libraryName); }, record);
}

}  // namespace engine::nrbf
