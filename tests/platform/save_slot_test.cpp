// A save file with its backup: what a damaged file, a path that is no regular file and a failed write do.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/SaveSlot.h"
#include "engine/platform/nrbf/SaveFile.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A record of this slot starts with 'G' and is at least two bytes long.
bool isGood(std::span<const std::uint8_t> bytes, std::string* why) {
  // The size is tested first, so `bytes[0]` is not read from an empty span. The text "G" fails on
  // length, "junk" on its first byte, and "G1" passes.
  const bool good = bytes.size() >= 2 && bytes[0] == 'G';
  if (!good && why) *why = "not a G record";
  return good;
}

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A file for which `readFileBytes` yields no value comes back as empty bytes, the same as an empty
// file.
Bytes readAll(const fs::path& file) { return engine::nrbf::readFileBytes(file).value_or(Bytes{}); }

// Opening truncates what was there, and the temporary stream closes at the end of the statement,
// so the new content is in the file before the next call looks at it.
void put(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

class SaveSlotTest : public ::testing::Test {
 protected:
  // The reset gives each test a fresh start, because process-wide state outlives the fixture
  // object that gtest builds per test.
  SaveSlotTest() { engine::ProcessState::reset(); }
  // Warnings whose text starts with `prefix` (the log's warnings are what reaches stderr).
  int warnings(const std::string& prefix) const {
    int n = 0;
    // The condition counts as 0 or 1, so `n` grows by one for each matching entry.
    for (const auto& entry : log.entries()) n += entry.level == engine::LogLevel::Warning && entry.text.starts_with(prefix);
    return n;
  }
  fs::path file() const { return dir / "LevelData.dat"; }
  // Builds a new object on each call, so nothing kept inside one slot object carries over to the
  // next call. A warning that shows up once across several calls is therefore held back by state
  // outside the object.
  engine::SaveSlot slot() const { return engine::SaveSlot(file(), isGood); }

  mechshift::testing::TempDir dir;
  engine::LogCapture log;
};

// After G1, G2 and G3 the slot holds G3 and the backup G2: one generation is kept, and G1 is gone.
TEST_F(SaveSlotTest, EachSaveKeepsThePreviousGoodFileAsTheBackup) {
  ASSERT_TRUE(slot().save(bytesOf("G1")));
  EXPECT_FALSE(fs::exists(slot().backup())) << "nothing to keep before the first save";
  ASSERT_TRUE(slot().save(bytesOf("G2")));
  ASSERT_TRUE(slot().save(bytesOf("G3")));
  EXPECT_EQ(readAll(file()), bytesOf("G3"));
  EXPECT_EQ(readAll(slot().backup()), bytesOf("G2"));
  // A damaged file in the slot does not push out the good backup.
  put(file(), "junk");
  ASSERT_TRUE(slot().save(bytesOf("G4")));
  EXPECT_EQ(readAll(slot().backup()), bytesOf("G2"));
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(SaveSlotTest, ADamagedFileIsMovedAsideAndTheGoodBackupRestored) {
  // The cases are an empty file, a record one byte too short, a wrong first byte, and a zero byte
  // before a good record. The explicit length 3 is needed because a string built from the bare
  // literal would stop at the zero byte and be empty.
  for (const std::string& damaged : std::vector<std::string>{"", "G", "junk", std::string("\0G1", 3)}) {
    SCOPED_TRACE(testing::PrintToString(damaged));
    // Starting from an empty folder makes the number begin at 1 again for each case.
    fs::remove_all(dir.path());
    fs::create_directories(dir.path());
    ASSERT_TRUE(slot().save(bytesOf("G1")));
    // The second save is what turns G1 into the backup. The damage below then hits G2, so the load
    // can give back only the older G1.
    ASSERT_TRUE(slot().save(bytesOf("G2")));
    put(file(), damaged);
    log.clear();
    EXPECT_EQ(slot().load(), bytesOf("G1"));
    EXPECT_EQ(readAll(fs::path(file().string() + ".damaged-1")), bytesOf(damaged));
    EXPECT_EQ(readAll(file()), bytesOf("G1")) << "the backup is back in place";
    // This must be an ASSERT: `back()` below is undefined on an empty log.
    ASSERT_EQ(warnings("Save file " + file().string() + " is damaged ("), 1);
    EXPECT_TRUE(log.entries().back().text.ends_with("moved it to " + file().string() +
                                                    ".damaged-1 and restored the backup"));
  }
}

TEST_F(SaveSlotTest, WithoutAGoodBackupADamagedFileGivesNothingAndNextDamageTakesTheNextNumber) {
  put(file(), "junk");
  put(slot().backup(), "also junk");
  EXPECT_FALSE(slot().load());
  put(file(), "junk again");
  // The first load moved "junk" away, which left the path free; this one finds `.damaged-1` taken
  // and uses 2.
  EXPECT_FALSE(slot().load());
  EXPECT_EQ(warnings("Save file " + file().string() + " is damaged ("), 2);
  EXPECT_TRUE(log.entries().back().text.ends_with("; no good backup, starting afresh"));
  EXPECT_EQ(readAll(fs::path(file().string() + ".damaged-2")), bytesOf("junk again"));
  EXPECT_EQ(readAll(slot().backup()), bytesOf("also junk")) << "a damaged backup is left for a person to look at";
  EXPECT_FALSE(fs::exists(file()));
}

TEST_F(SaveSlotTest, APathThatIsNoRegularFileIsNeitherReadNorReplacedNorMoved) {
  mechshift::testing::TempDir outside;
  // The content starts with 'G' and would pass `isGood`, so a refusal has to come from where the
  // link leads, not from what the file holds.
  put(outside / "elsewhere.dat", "G-outside");
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    fs::file_type type;
  };
  const Case cases[] = {
      {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, fs::file_type::fifo},
      {"directory", [](const fs::path& p) { fs::create_directory(p); }, fs::file_type::directory},
      {"link out of the folder", [&](const fs::path& p) { fs::create_symlink(outside / "elsewhere.dat", p); },
       fs::file_type::symlink},
      {"link to a device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }, fs::file_type::symlink},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // For a link, `remove_all` deletes the link itself and not its target, so the outside file
    // survives the change of case.
    fs::remove_all(file());
    c.make(file());
    // Without this reset the report made for one case would still count as made in the next, and
    // the count of 1 below would not hold for each case.
    engine::ProcessState::reset();
    log.clear();
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(slot().load());
    std::string error;
    // The load above has already caused the one warning, yet the caller of `save` still gets the
    // reason in `error`.
    EXPECT_FALSE(slot().save(bytesOf("G1"), &error));
    EXPECT_FALSE(slot().save(bytesOf("G2")));
    // Opening a fifo for reading normally blocks until a writer appears, so a careless open would
    // hang here.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << "nothing waits on the path";
    // `symlink_status` looks at the link itself; `status` would follow it and report the type of
    // the target.
    EXPECT_EQ(fs::symlink_status(file()).type(), c.type);
    EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
    EXPECT_EQ(warnings("Save file " + file().string() + " is not a regular file; it is left alone"), 1)
        << "reported once";
    EXPECT_FALSE(fs::exists(file().string() + ".damaged-1"));
  }
  EXPECT_EQ(readAll(outside / "elsewhere.dat"), bytesOf("G-outside"));
}

TEST_F(SaveSlotTest, ALinkToAFileInTheSameFolderIsFollowedAndKept) {
  put(dir / "real.dat", "G1");
  // The relative target is resolved against the folder of the link, not the working directory.
  fs::create_symlink("real.dat", file());
  ASSERT_TRUE(slot().save(bytesOf("G2")));
  // Renaming a new file onto the link's own path would turn it into a regular file, so the save
  // has to replace the target instead.
  EXPECT_TRUE(fs::is_symlink(file()));
  EXPECT_EQ(readAll(dir / "real.dat"), bytesOf("G2"));
  EXPECT_EQ(slot().load(), bytesOf("G2"));
}

// A full disk as a file size limit: writes beyond it fail with EFBIG instead of killing the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // The signal is ignored before the limit drops, because the default action of SIGXFSZ ends the
    // process.
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Only the soft limit is lowered. With the hard limit untouched, the destructor may raise it
    // again without privileges.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // The limit goes back up before the old handler returns, the reverse of the constructor's
    // order.
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  sighandler_t oldHandler_;
};

TEST_F(SaveSlotTest, AFullDiskIsReportedOnceAndLeavesBothFilesAsTheyWere) {
  ASSERT_TRUE(slot().save(bytesOf("G1")));
  ASSERT_TRUE(slot().save(bytesOf("G2")));
  {
    // The first record is 17 bytes long and cannot fit into 8. The limit covers the whole process,
    // so the inner block ends it before the checks below run.
    FileSizeLimit full(8);
    std::string error;
    EXPECT_FALSE(slot().save(bytesOf("G-a-longer-record"), &error));
    EXPECT_FALSE(slot().save(bytesOf("G-a-longer-record-still")));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  }
  EXPECT_EQ(warnings("Cannot save in " + dir.path().string()), 1);
  EXPECT_EQ(readAll(file()), bytesOf("G2"));
  EXPECT_EQ(readAll(slot().backup()), bytesOf("G1"));
  // A failed write must also clean up after itself: no temporary file may remain beside the two
  // good ones.
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_FALSE(engine::nrbf::isTemporaryFileName(entry.path().filename().string())) << entry.path();
}

}  // namespace
