// Files the game reads and writes outside its saves: user-named outputs, stray temporaries, log text.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/LogText.h"
#include "engine/platform/OutputFile.h"
#include "engine/platform/nrbf/SaveFile.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using mechshift::testing::readFile;
using mechshift::testing::writeFile;

// Copies the text byte for byte, without a terminating NUL.
std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

TEST(OutputFileTest, ARegularFileIsReplacedAndAnythingElseWrittenThroughInPlace) {
  mechshift::testing::TempDir dir;
  std::string error;
  // A regular file (new or old) is replaced whole.
  ASSERT_TRUE(engine::writeOutputFile(dir / "report.json", bytesOf("first, and longer"), &error)) << error;
  // The second text is shorter than the first, so any bytes left over from the old file would show
  // up in the comparison.
  ASSERT_TRUE(engine::writeOutputFile(dir / "report.json", bytesOf("second"), &error)) << error;
  EXPECT_EQ(readFile(dir / "report.json"), "second");

  // A link keeps being a link; its file gets the bytes.
  writeFile(dir / "target.json", "old text that is longer");
  fs::create_symlink(dir / "target.json", dir / "link.json");
  ASSERT_TRUE(engine::writeOutputFile(dir / "link.json", bytesOf("through"), &error)) << error;
  // Replacing the path by a rename would have turned the link into a regular file and left the
  // target with its old text.
  EXPECT_TRUE(fs::is_symlink(dir / "link.json"));
  EXPECT_EQ(readFile(dir / "target.json"), "through");

  // A device is written to, not replaced by a regular file.
  ASSERT_TRUE(engine::writeOutputFile("/dev/null", bytesOf("gone"), &error)) << error;
  EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);

  // A FIFO hands the bytes to its reader.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  // Opening a FIFO normally blocks until the other end is opened too, so the reader needs its own
  // thread. Without std::launch::async the read could be put off until get(), after the write that
  // depends on it.
  auto reader = std::async(std::launch::async, [&] { return readFile(dir / "pipe"); });
  ASSERT_TRUE(engine::writeOutputFile(dir / "pipe", bytesOf("to the reader"), &error)) << error;
  // get() returns once the reader has met the end of the data, which needs the writer to have
  // closed its end.
  EXPECT_EQ(reader.get(), "to the reader");
  EXPECT_EQ(fs::status(dir / "pipe").type(), fs::file_type::fifo);

  EXPECT_FALSE(engine::writeOutputFile(dir.path(), bytesOf("x"), &error));
  EXPECT_NE(error.find("is a directory"), std::string::npos) << error;
}

TEST(SaveFileReadTest, FifosDevicesAndProcFilesAreRefusedWithoutWaiting) {
  mechshift::testing::TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  const auto started = std::chrono::steady_clock::now();
  // Each would trouble a plain read in its own way: the FIFO has no writer to wait for, /dev/zero
  // never ends, and /proc/self/mem is the process's own memory.
  for (const fs::path& path : {dir / "fifo", fs::path("/dev/zero"), fs::path("/proc/self/mem")}) {
    std::string error;
    EXPECT_FALSE(engine::nrbf::readFileBytes(path, &error)) << path;
    EXPECT_FALSE(error.empty()) << path;
  }
  // The limit covers all three refusals together, so a read that waits for a while before giving
  // up fails as well.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  // A /proc file that states size 0 is read to its end.
  const auto status = engine::nrbf::readFileBytes("/proc/self/status");
  ASSERT_TRUE(status);
  EXPECT_GT(status->size(), 0u);
}

TEST(SaveFileWriteTest, OnlyRegularFilesAreReplaced) {
  mechshift::testing::TempDir dir, outside;
  writeFile(outside / "theirs.txt", "theirs");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir / "folder");
  fs::create_symlink(outside / "theirs.txt", dir / "away");
  fs::create_symlink("/dev/null", dir / "device");
  for (const char* name : {"fifo", "folder", "away", "device"}) {
    std::string error;
    // symlink_status looks at the link itself, so "away" and "device" must still be links
    // afterwards. Unlike writeOutputFile, this writer refuses links instead of writing through
    // them.
    const auto before = fs::symlink_status(dir / name).type();
    EXPECT_FALSE(engine::nrbf::writeFileAtomically(dir / name, bytesOf("save"), &error)) << name;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(fs::symlink_status(dir / name).type(), before) << name;
  }
  EXPECT_EQ(readFile(outside / "theirs.txt"), "theirs");
}

TEST(DataDirectoryStrayFilesTest, OnlyOurOwnLeftoverTemporariesAreRemoved) {
  mechshift::testing::TempDir dir;
  // A leftover has a leading dot and .tmp- after a file name, or starts with .write-test-.
  const std::vector<std::string> ours = {".player.dat.tmp-Ab12Cd", ".LevelData.dat.tmp-zzzzzz",
                                         ".LevelData.dat.backup.tmp-linked", ".write-test-4242"};
  // Near misses: .player.dat.XXXXXX lacks .tmp-, .tmp-abcdef has no file name before it, and
  // notes.tmp-abcdef has no leading dot.
  const std::vector<std::string> kept = {"player.dat",  ".player.dat.XXXXXX", ".tmp-abcdef", "notes.tmp-abcdef",
                                         ".hidden",     "LevelData.dat.damaged-1", "prefs.sqlite-wal"};
  for (const auto& name : ours) writeFile(dir / name, "x");
  for (const auto& name : kept) writeFile(dir / name, "x");
  // The name fits the pattern, but directories are neither removed nor counted.
  fs::create_directory(dir / ".folder.tmp-abcdef");
  engine::LogCapture log;
  EXPECT_EQ(engine::DataDirectory::removeStrayFiles(dir.path()), static_cast<int>(ours.size()));
  for (const auto& name : ours) EXPECT_FALSE(fs::exists(dir / name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
  EXPECT_TRUE(fs::is_directory(dir / ".folder.tmp-abcdef"));
  EXPECT_TRUE(log.containsPrefix("Removed 4 temporary file(s) left in "));
}

TEST(LogExcerptTest, OutsideTextBecomesOneShortPrintableLine) {
  EXPECT_EQ(engine::logExcerpt("plain <xml/>"), "plain <xml/>");
  // The explicit length of 12 keeps the text from ending at its NUL. A backslash is doubled, so an
  // escaped newline cannot be confused with the same characters typed out in the input.
  EXPECT_EQ(engine::logExcerpt(std::string("a\nb\0c\x1b[31m\\\xff", 12)), "a\\x0ab\\x00c\\x1b[31m\\\\\\xff");
  const std::string longBody(1000, 'x');
  // The default limit is 300 characters, and the note counts the rest: 1000 - 300 = 700. The note
  // itself comes on top of the limit.
  EXPECT_EQ(engine::logExcerpt(longBody), std::string(300, 'x') + "... (700 more bytes)");
  EXPECT_EQ(engine::logExcerpt(longBody, 10), std::string(10, 'x') + "... (990 more bytes)");
}

}  // namespace
