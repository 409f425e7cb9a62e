/*
 * Tests the file layer below the save format, which moves plain bytes and does not look at their
 * meaning. Writes must replace a file as a whole or leave the old one as it was, with no temporary
 * left beside it in either case. Reads must refuse a missing file, a directory and a file above
 * the size limit. Each test works in its own temporary directory and lists it to see what a write
 * left behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/platform/nrbf/SaveFile.h"
#include "tests/platform/nrbf_test_data.h"
#include "tests/support/TempDir.h"

namespace {

using engine::nrbf::readFileBytes;
using engine::nrbf::writeFileAtomically;
using mechshift::testing::TempDir;

// Directory iteration has no fixed order, so the names are sorted before they are compared.
// Subdirectories are listed too.
std::vector<std::string> entries(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SaveFile, ReplacesTheWholeFileAndLeavesNoTemporary) {
  TempDir dir;
  const auto path = dir / "LevelData.dat";
  // The longer content goes first: if the second write reused the file without truncating it, 497
  // old bytes would remain after the three new ones.
  const std::vector<std::uint8_t> longer(500, 7), shorter{1, 2, 3};
  std::string error;
  ASSERT_TRUE(writeFileAtomically(path, longer, &error)) << error;
  ASSERT_TRUE(writeFileAtomically(path, shorter, &error)) << error;
  EXPECT_EQ(readFileBytes(path), shorter);
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"LevelData.dat"});
  // A new save is readable as files usually are; a replaced one keeps the permissions it had.
  using std::filesystem::perms;
  EXPECT_EQ(std::filesystem::status(path).permissions(), perms::owner_read | perms::owner_write | perms::group_read |
                                                              perms::others_read);
  // Narrower than the permissions of a new file, so the next write shows whether they are carried
  // over.
  std::filesystem::permissions(path, perms::owner_read | perms::owner_write);
  ASSERT_TRUE(writeFileAtomically(path, longer, &error)) << error;
  EXPECT_EQ(std::filesystem::status(path).permissions(), perms::owner_read | perms::owner_write);
}

TEST(SaveFile, FailedWriteKeepsTheOldFile) {
  TempDir dir;
  const auto path = dir / "player.dat";
  const std::vector<std::uint8_t> old{9, 9, 9};
  ASSERT_TRUE(writeFileAtomically(path, old));

  // The rename cannot replace a directory holding something, so the write fails at its last step.
  const auto blocked = dir / "blocked";
  std::filesystem::create_directories(blocked / "inside");
  std::string error;
  EXPECT_FALSE(writeFileAtomically(blocked, std::vector<std::uint8_t>{1}, &error));
  EXPECT_NE(error.find("blocked"), std::string::npos) << error;
  // The failed write had got as far as its rename, so this also shows that its temporary was
  // removed.
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"blocked", "player.dat"}));
  EXPECT_EQ(readFileBytes(path), old);

  // The parent directory does not exist and the writer is not expected to create it.
  EXPECT_FALSE(writeFileAtomically(dir / "missing" / "player.dat", old, &error));
  EXPECT_FALSE(error.empty());
}

TEST(SaveFile, ReadRefusesWhatCannotBeASave) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(readFileBytes(dir / "none.dat", &error));
  EXPECT_NE(error.find("none.dat"), std::string::npos) << error;
  EXPECT_FALSE(readFileBytes(dir.path(), &error));

  const auto big = dir / "big.dat";
  { std::ofstream create(big); }
  // Gives the file its size without writing any data.
  std::filesystem::resize_file(big, 4096);
  EXPECT_FALSE(readFileBytes(big, &error, 1024));
  // The limit is inclusive: 4096 bytes pass a limit of 4096 but not one of 1024.
  EXPECT_EQ(readFileBytes(big, &error, 4096)->size(), 4096u);
  EXPECT_EQ(readFileBytes(big, nullptr)->size(), 4096u);
}

}  // namespace
