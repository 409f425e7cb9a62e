/*
 * Checks the save reader and writer against reference files whose contents are also stated in a
 * JSON table. fixtures() turns each table entry into a file name and a record built from the JSON
 * alone. One test decodes the file and compares the result with that record, another encodes the
 * record and compares the bytes with the file. The table and the directory are compared as well,
 * so a file without values or values without a file cannot go unnoticed. The remaining tests use
 * records made in place for shapes such as long arrays and absent ones.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/platform/nrbf/SaveFormat.h"
#include "tests/platform/nrbf_test_data.h"

namespace {

using engine::nrbf::LevelDataRecord;
using engine::nrbf::PlayerDataRecord;
using engine::nrbf::SaveRecord;
using mechshift::testing::nrbfFixturesDir;
using mechshift::testing::readBytes;

// JSON null becomes nullopt while [] becomes an empty vector, so an absent array and an empty one
// stay different in the comparison.
template <typename T>
std::optional<std::vector<T>> optionalArray(const nlohmann::json& value) {
  if (value.is_null()) return std::nullopt;
  return value.get<std::vector<T>>();
}

// The values expected.json states, built without the reader so the two sides are independent.
SaveRecord expectedRecord(const nlohmann::json& entry) {
  // Any class other than LevelData is taken as player data. A misspelt class or field then throws
  // from at(), which fails the test instead of comparing default values.
  if (entry.at("class") == "LevelData") {
    return LevelDataRecord{optionalArray<std::int32_t>(entry.at("Stars")), entry.at("highScore").get<std::int32_t>(),
                           optionalArray<bool>(entry.at("Levels")), entry.at("IsGameStartedFirstTime").get<bool>()};
  }
  return PlayerDataRecord{entry.at("level").get<std::int32_t>(), entry.at("health").get<std::int32_t>(),
                          entry.at("xp").get<std::int32_t>(), entry.at("stamina").get<float>()};
}

struct Fixture {
  std::string file;
  SaveRecord expected;
};

std::vector<Fixture> fixtures() {
  std::ifstream in(nrbfFixturesDir() / "expected.json");
  const auto table = nlohmann::json::parse(in);
  std::vector<Fixture> out;
  // The "_about" entry holds no record and has no "class" to read, so it has to be passed over.
  for (const auto& [file, entry] : table.items())
    if (file != "_about") out.push_back({file, expectedRecord(entry)});
  return out;
}

TEST(NrbfFixtures, EveryReferenceFileHasExpectedValues) {
  std::set<std::string> listed;
  for (const auto& fixture : fixtures()) listed.insert(fixture.file);
  std::set<std::string> present;
  for (const auto& entry : std::filesystem::directory_iterator(nrbfFixturesDir()))
    if (entry.path().extension() == ".dat") present.insert(entry.path().filename().string());
  // Two empty sets would compare equal, so a wrong directory could pass without this check.
  EXPECT_FALSE(present.empty());
  EXPECT_EQ(listed, present);
}

TEST(NrbfFixtures, ReaderGivesTheExpectedValues) {
  for (const auto& fixture : fixtures()) {
    SCOPED_TRACE(fixture.file);
    const auto bytes = readBytes(nrbfFixturesDir() / fixture.file);
    std::string error;
    const auto record = engine::nrbf::readSaveRecord(bytes, &error);
    // Stops before the dereference below, and the trace names the fixture that failed.
    ASSERT_TRUE(record) << error;
    EXPECT_TRUE(*record == fixture.expected);

    // The typed readers agree, and each refuses the other's class.
    const bool isLevel = std::holds_alternative<LevelDataRecord>(fixture.expected);
    EXPECT_EQ(engine::nrbf::readLevelData(bytes).has_value(), isLevel);
    EXPECT_EQ(engine::nrbf::readPlayerData(bytes).has_value(), !isLevel);
  }
}

TEST(NrbfFixtures, WriterIsByteIdenticalWithTheSameLibraryName) {
  for (const auto& fixture : fixtures()) {
    SCOPED_TRACE(fixture.file);
    const auto reference = readBytes(nrbfFixturesDir() / fixture.file);
    // Bytes are compared, not decoded values, so a change in record order or id numbering fails
    // here even if the reader would still accept the stream.
    EXPECT_EQ(engine::nrbf::writeSaveRecord(fixture.expected), reference);
  }
}

TEST(NrbfFixtures, TypedWritersMatchTheGenericOne) {
  const LevelDataRecord level{std::vector<std::int32_t>{3, 0}, 5, std::nullopt, true};
  EXPECT_EQ(engine::nrbf::writeLevelData(level), engine::nrbf::writeSaveRecord(level));
  const PlayerDataRecord player{1, 2, 3, 4.5f};
  EXPECT_EQ(engine::nrbf::writePlayerData(player, "Other"), engine::nrbf::writeSaveRecord(player, "Other"));
}

TEST(NrbfFixtures, WrittenStreamsReadBackWhateverTheLibraryName) {
  // 300 elements do not fit in one byte: the length is written as 2c 01 00 00, so a writer or
  // reader that handled just the low byte would give 44.
  const LevelDataRecord level{std::vector<std::int32_t>(300, 3), -1, std::vector<bool>(300, true), false};
  // Lengths are stored seven bits at a time, low bits first: 200 is 72 + 1 * 128, written as c8
  // 01.
  const std::string longName(200, 'x');  // needs a two-byte length prefix
  EXPECT_EQ(engine::nrbf::readLevelData(engine::nrbf::writeLevelData(level, longName)), level);
  EXPECT_EQ(engine::nrbf::readLevelData(engine::nrbf::writeLevelData(level, "")), level);
}

TEST(NrbfFixtures, AbsentFirstArrayShiftsTheNextId) {
  // Ids follow first appearance, so with no stars array the unlocked array is object 3.
  const LevelDataRecord level{std::nullopt, 0, std::vector<bool>{true}, false};
  // The class is object 1 and the library 2. The 0 writes a null for the stars, which takes no id,
  // so the next free id, 3, goes to the unlocked array.
  const auto expected = mechshift::testing::StreamBuilder()
                            .header(1)
                            .library(2, engine::nrbf::kDefaultLibraryName)
                            .levelData(1, 2, 0, 3)
                            .boolArray(3, {1})
                            .end()
                            .bytes();
  EXPECT_EQ(engine::nrbf::writeLevelData(level), expected);
}

}  // namespace
