#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/ProcessState.h"
#include "engine/platform/JsonFile.h"
#include "tests/support/TempDir.h"

namespace {

using mechshift::testing::TempDir;

void write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

TEST(JsonFileTest, ReadersShareOneParseUntilTheFileChanges) {
  engine::ProcessState::reset();
  TempDir dir;
  const auto file = dir / "levels.json";
  write(file, R"({"levels": [1, 2]})");
  const auto first = engine::JsonFile::read(file);
  EXPECT_EQ(engine::JsonFile::read(file), first);
  EXPECT_EQ(first->value["levels"].size(), 2u);

  // Rewritten (another size; then the same size, later): each reader after that sees the new text.
  write(file, R"({"levels": [1, 2, 3]})");
  EXPECT_EQ(engine::JsonFile::read(file)->value["levels"].size(), 3u);
  const auto sameSize = engine::JsonFile::read(file);
  write(file, R"({"levels": [7, 8, 9]})");
  // On a file system with coarse times the rewrite could keep the time it had.
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
  EXPECT_NE(engine::JsonFile::read(file), sameSize);
  EXPECT_EQ(engine::JsonFile::read(file)->value["levels"][0], 7);
  // A new run parses afresh.
  const auto kept = engine::JsonFile::read(file);
  engine::ProcessState::reset();
  EXPECT_NE(engine::JsonFile::read(file), kept);
}

TEST(JsonFileTest, UnreadableAndBrokenFilesSayWhich) {
  TempDir dir;
  struct Case {
    const char* name;
    const char* text;  // null: no file
    bool opened;
  };
  for (const Case& c : {Case{"missing", nullptr, false}, Case{"empty", "", true}, Case{"cut", R"({"a": [1,)", true},
                        Case{"number overflow", R"({"a": -2E222222})", true}}) {
    const auto file = dir / c.name;
    if (c.text) write(file, c.text);
    const auto read = engine::JsonFile::read(file);
    EXPECT_EQ(read->opened, c.opened) << c.name;
    EXPECT_TRUE(read->value.is_discarded()) << c.name;
    EXPECT_EQ(read->error.empty(), !c.opened) << c.name;
  }
}

}  // namespace
