/*
 * Feeds the save reader streams that differ from a normal save and checks which ones it accepts.
 * StreamBuilder composes most of them record by record; others are reference files cut short or
 * changed by one byte. Where the layout is unusual but consistent the reader must give the right
 * values, and otherwise it must return no record. Most refusals are also checked for an error
 * text. The tables of cases carry a description that is printed on failure, since the bytes alone
 * would not show which case broke.
 */
#include <gtest/gtest.h>

#include "engine/platform/nrbf/SaveFormat.h"
#include "tests/platform/nrbf_test_data.h"

namespace {

using engine::nrbf::LevelDataRecord;
using mechshift::testing::nrbfFixturesDir;
using mechshift::testing::readBytes;
using mechshift::testing::StreamBuilder;

std::vector<std::uint8_t> build(const StreamBuilder& builder) { return builder.bytes(); }

TEST(NrbfReader, AcceptsAnyIdNumberingLibraryNameAndRecordOrder) {
  // Arrays ahead of the class, a spare library, ids nothing like the formatter's: references decide.
  StreamBuilder stream;
  // The root id 40 leads to the class, whose library id 77 picks the second library. Its array ids
  // 12 and -7 lead to one array after the class and one before it, so neither position nor sign
  // may matter.
  stream.header(40)
      .library(9, "Spare")
      .boolArray(-7, {1, 0, 1})
      .library(77, "Some.Other.Assembly, Version=2.1")
      .levelData(40, 77, 12, -7, 5, true)
      .int32Array(12, {3, 1, 0})
      .end();
  std::string error;
  const auto record = engine::nrbf::readLevelData(build(stream), &error);
  ASSERT_TRUE(record) << error;
  EXPECT_EQ(*record, (LevelDataRecord{std::vector<std::int32_t>{3, 1, 0}, 5, std::vector<bool>{true, false, true}, true}));
}

TEST(NrbfReader, EveryCutShortFileIsNoRecord) {
  for (const char* file : {"level_progress.dat", "level_null_arrays.dat", "player_odd_values.dat"}) {
    const auto whole = readBytes(nrbfFixturesDir() / file);
    ASSERT_FALSE(whole.empty());
    // Starts at the empty input and stops one byte short of the whole file, so even a stream
    // lacking just its last byte must be refused.
    for (std::size_t size = 0; size < whole.size(); ++size) {
      const std::span<const std::uint8_t> cut(whole.data(), size);
      std::string error;
      EXPECT_FALSE(engine::nrbf::readSaveRecord(cut, &error)) << file << " cut to " << size << " bytes";
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(NrbfReader, ForgedLengthsAreRefusedBeforeAllocating) {
  // Were any of these taken at their word, the reader would try to allocate gigabytes.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  {
    StreamBuilder s;
    // 0x7fffffff elements of four bytes each would take about 8 GB, while four bytes of data
    // follow. The length has to be checked against what is left in the input.
    s.header(1).library(2).levelData(1, 2, 3, 0).arrayHeader(3, 0x7fffffff, 8).raw({0, 0, 0, 0}).end();
    cases.push_back({"Int32 array longer than the file", build(s)});
  }
  {
    StreamBuilder s;
    // Claims 1,073,741,824 one-byte elements with a single one present.
    s.header(1).library(2).levelData(1, 2, 0, 3).arrayHeader(3, 0x40000000, 1).raw({1}).end();
    cases.push_back({"Boolean array longer than the file", build(s)});
  }
  {
    StreamBuilder s;
    // Converted to an unsigned size without a check, -1 would become a huge count.
    s.header(1).library(2).levelData(1, 2, 0, 3).arrayHeader(3, -1, 1).end();
    cases.push_back({"negative array length", build(s)});
  }
  {
    StreamBuilder s;
    // Tag 12 opens a library record with id 2. Each length byte gives seven bits: four times ff
    // fills 28 bits with ones and 07 adds three more, which makes 2^31 - 1.
    s.header(1).raw({12, 2, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0x07});  // 2^31-1 byte library name
    cases.push_back({"string longer than the file", build(s)});
  }
  {
    StreamBuilder s;
    // The fifth byte adds 0x10 << 28, which is 2^32. Kept in 32 bits it would wrap to 0 and look
    // like an empty name, so the overflow itself must be noticed.
    s.header(1).raw({12, 2, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x10, 'x'});
    cases.push_back({"string length over 31 bits", build(s)});
  }
  {
    StreamBuilder s;
    // Class record 1 named "X" states 0x7fffffff members and then ends, so a table sized from that
    // count would be enormous.
    s.header(1).library(2).raw({5, 1, 0, 0, 0, 1, 'X', 0xff, 0xff, 0xff, 0x7f});
    cases.push_back({"member count beyond the file", build(s)});
  }
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(engine::nrbf::readSaveRecord(c.bytes, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(NrbfReader, RefusesAnythingButTheSavedLayout) {
  // Returns a fresh builder without its end record, so a case can append records before closing
  // the stream or leave it open.
  const auto valid = [] {
    StreamBuilder s;
    s.header(1).library(2).levelData(1, 2, 3, 4).int32Array(3, {0}).boolArray(4, {1});
    return s;
  };
  // Proves that the base layout is accepted; otherwise the cases built on it could be refused for
  // an unrelated reason.
  ASSERT_TRUE(engine::nrbf::readLevelData(build(valid().end())));

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  // The bytes are copied out at once, so the builder may go out of scope with its block. It is
  // taken by reference because the chained calls return the builder itself.
  const auto add = [&](const char* what, StreamBuilder& s) { cases.push_back({what, build(s)}); };
  {
    auto s = valid();
    add("no end record", s);
  }
  {
    auto s = valid();
    add("bytes after the end record", s.end().raw({0}));
  }
  {
    StreamBuilder s;
    // The class refers to arrays 3 and 9, but the arrays present are 3 and 4.
    add("reference to a missing object",
        s.header(1).library(2).levelData(1, 2, 3, 9).int32Array(3, {0}).boolArray(4, {1}).end());
  }
  {
    StreamBuilder s;
    // The members and their types are those of LevelData; the name alone differs.
    add("root of another class", s.header(1).library(2).levelData(1, 2, 3, 4, 0, false, "PlayerState")
                                     .int32Array(3, {0}).boolArray(4, {1}).end());
  }
  {
    StreamBuilder s;
    add("root id naming no class", s.header(5).library(2).levelData(1, 2, 3, 4).int32Array(3, {0}).boolArray(4, {1}).end());
  }
  {
    StreamBuilder s;
    add("class naming an unknown library",
        s.header(1).library(2).levelData(1, 6, 3, 4).int32Array(3, {0}).boolArray(4, {1}).end());
  }
  {
    StreamBuilder s;
    // Arrays may come before or after the class, but the library has to be known by the time the
    // class names it.
    add("library defined after the class",
        s.header(1).levelData(1, 2, 3, 4).library(2).int32Array(3, {0}).boolArray(4, {1}).end());
  }
  {
    StreamBuilder s;
    add("array of the wrong element type",
        s.header(1).library(2).levelData(1, 2, 3, 4).boolArray(3, {0}).boolArray(4, {1}).end());
  }
  {
    StreamBuilder s;
    // Both references resolve to object 3, an Int32 array, which cannot serve as the Boolean
    // member.
    add("one array behind both members", s.header(1).library(2).levelData(1, 2, 3, 3).int32Array(3, {0}).end());
  }
  {
    StreamBuilder s;
    add("object id used twice", s.header(1).library(2).levelData(1, 2, 3, 4).int32Array(3, {0}).boolArray(3, {1}).end());
  }
  {
    auto s = valid();
    add("an array nothing refers to", s.int32Array(8, {1}).end());
  }
  {
    auto s = valid();
    add("a second class record", s.levelData(9, 2, 0, 0).end());
  }
  {
    StreamBuilder s;
    // boolArray takes raw bytes, which is what lets a 2 into the stream.
    add("Boolean byte other than 0 and 1",
        s.header(1).library(2).levelData(1, 2, 3, 4).int32Array(3, {0}).boolArray(4, {2}).end());
  }
  {
    StreamBuilder s;
    add("another format version",
        s.header(1, 2, 0).library(2).levelData(1, 2, 3, 4).int32Array(3, {0}).boolArray(4, {1}).end());
  }
  {
    StreamBuilder s;
    add("no stream header", s.library(2).levelData(1, 2, 0, 0).end());
  }
  {
    StreamBuilder s;
    add("no class at all", s.header(1).library(2).end());
  }
  {
    auto s = valid();
    // Tag 6 is a string object, here with id 5 and the text "x". It is well formed, so the refusal
    // rests on its kind.
    add("a record kind the saves never hold", s.raw({6, 5, 0, 0, 0, 1, 'x'}).end());
  }
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(engine::nrbf::readSaveRecord(c.bytes, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(NrbfReader, RefusesChangedMemberTables) {
  // Offsets into level_progress.dat: the member count is at 0x65, the names start
  // at 0x69, the binary type codes at 0x97 and their element types at 0x9b.
  const auto original = readBytes(nrbfFixturesDir() / "level_progress.dat");
  // The offsets below mean something only if the unpatched file reads correctly.
  ASSERT_TRUE(engine::nrbf::readLevelData(original));
  struct Patch {
    const char* what;
    std::size_t offset;
    std::uint8_t value;
  };
  // Each patch hits one field. At 0x69 is the length of "Stars" and at 0x6a its S, so writing 's'
  // at 0x6b turns the name into "Ssars". The four names with their length bytes take 46 bytes,
  // which puts the type codes at 0x97.
  const Patch patches[] = {
      {"member renamed", 0x6b, 's'},
      {"array member made a primitive", 0x97, 0},
      {"primitive member made an object", 0x98, 2},
      {"stars stored as Single", 0x9b, 11},
      {"high score stored as Boolean", 0x9c, 1},
      {"element type the saves never use", 0x9d, 6},
      {"member count changed", 0x65, 3},
  };
  for (const auto& patch : patches) {
    // A new copy for each patch keeps earlier changes from adding up, and at() throws if an offset
    // lies outside the file.
    auto bytes = original;
    bytes.at(patch.offset) = patch.value;
    EXPECT_FALSE(engine::nrbf::readLevelData(bytes)) << patch.what;
  }
}

}  // namespace
