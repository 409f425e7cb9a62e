// Faults other than kills, in the real binary: a full disk, a directory that turns read-only, damaged
// files of every kind, save paths that are no regular files, and a stop signal while a call blocks.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/reliability/Harness.h"
#include "tests/support/TempDir.h"

namespace mechshift::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

Bytes bytesOf(const fs::path& file) { return engine::nrbf::readFileBytes(file).value_or(Bytes{}); }

class Faults : public ::testing::Test {
 protected:
  Faults() {
    // Saves the player statistics every 50 ms of game time after loading them.
    std::ofstream store(scratch / "store.txt");
    store << "0.05 click btnStats\n0.1 click btnLoadPlayer\n";
    for (int i = 0; i < 100; ++i) store << 0.15 + i * 0.05 << " click btnXpUp\n" << 0.15 + i * 0.05 << " click btnSavePlayer\n";
    // The same for a minute of game time, long enough to change the disk under a running game.
    std::ofstream minute(scratch / "minute.txt");
    minute << "0.05 click btnStats\n0.1 click btnLoadPlayer\n";
    for (int i = 0; i < 3000; ++i) minute << 0.15 + i * 0.02 << " click btnXpUp\n" << 0.15 + i * 0.02 << " click btnSavePlayer\n";
  }

  // A player file with xp 15 and progress with stars, each saved twice so each has a backup.
  void seed(const fs::path& data) {
    fs::create_directories(data);
    const engine::nrbf::LevelDataRecord earned{std::vector<std::int32_t>{3, 2, 1}, 1234,
                                               std::vector<bool>{true, true, true}, false};
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(launchGame({{"--headless", "--data-dir", data.string(), "--scene", "LevelSelection", "--frames", "2",
                             "--pref", "AllLevelsOpened=1"}})
                    .exitCode,
                0);
    }
    writeProgressWithBackup(data, earned);
    std::ofstream(scratch / "once.txt") << "0.05 click btnStats\n0.1 click btnLoadPlayer\n0.15 click btnXpUp\n"
                                           "0.2 click btnSavePlayer\n0.25 click btnSavePlayer\n";
    ASSERT_EQ(store(data, "once.txt").exitCode, 0);
    ASSERT_TRUE(fs::exists(data / "player.dat.backup"));
  }

  // The game's own save path writes it twice, so the backup holds it too.
  static void writeProgressWithBackup(const fs::path& data, const engine::nrbf::LevelDataRecord& record) {
    const auto bytes = engine::nrbf::writeLevelData(record);
    engine::nrbf::writeFileAtomically(data / "LevelData.dat.backup", bytes);
    engine::nrbf::writeFileAtomically(data / "LevelData.dat", bytes);
  }

  Ended store(const fs::path& data, const char* replay = "store.txt", std::optional<rlim_t> limit = {}) {
    Launch launch{{"--headless", "--data-dir", data.string(), "--scene", "Store", "--replay",
                   (scratch / replay).string(), "--seconds", "6"}};
    launch.fileSizeLimit = limit;
    return launchGame(launch);
  }

  static std::int32_t xp(const fs::path& data) {
    const auto bytes = engine::nrbf::readFileBytes(data / "player.dat");
    const auto record = bytes ? engine::nrbf::readPlayerData(*bytes) : std::nullopt;
    return record ? record->xp : -1;
  }

  TempDir scratch;
};

TEST_F(Faults, AFullDiskIsReportedOnceAndNothingIsOverwritten) {
  const fs::path data = scratch / "data";
  seed(data);
  const Bytes player = bytesOf(data / "player.dat"), backup = bytesOf(data / "player.dat.backup");
  // A file size limit below a save's size: every write of a save or of the store fails.
  const Ended full = store(data, "store.txt", 64);
  EXPECT_EQ(full.exitCode, 0) << full.err;
  EXPECT_EQ(occurrences(full.err, "Cannot save in " + data.string()), 1) << full.err;
  EXPECT_EQ(bytesOf(data / "player.dat"), player);
  EXPECT_EQ(bytesOf(data / "player.dat.backup"), backup);
  EXPECT_TRUE(strayFiles(data).empty());

  // A real full file system, where the machine lets us mount one.
  SmallDisk disk(scratch / "small", 512 << 10);
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small file system here; the file size limit stood in";
  const fs::path small = scratch / "small" / "data";
  seed(small);
  const Bytes before = bytesOf(small / "player.dat");
  {
    std::ofstream filler(scratch / "small" / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size())) filler.flush();
  }
  const Ended onFull = store(small);
  EXPECT_EQ(onFull.exitCode, 0) << onFull.err;
  EXPECT_EQ(occurrences(onFull.err, "Cannot save in " + small.string()), 1) << onFull.err;
  EXPECT_EQ(bytesOf(small / "player.dat"), before);
  fs::remove(scratch / "small" / "filler");
  const Ended next = store(small, "once.txt");
  EXPECT_EQ(next.err.find("damaged"), std::string::npos) << next.err;
  EXPECT_EQ(xp(small), 20) << "the 15 saved before the disk filled, plus one step";
  EXPECT_TRUE(strayFiles(small).empty());
}

TEST_F(Faults, ADirectoryThatTurnsReadOnlyIsReportedOnceAndPlayGoesOn) {
  const fs::path data = scratch / "data";
  seed(data);
  const std::int32_t saved = xp(data);
  // Root ignores permission bits, so as root the game runs as nobody over a directory open to all.
  std::optional<uid_t> user;
  if (geteuid() == 0) {
    user = 65534;
    fs::permissions(scratch.path(), fs::perms::all);
    fs::permissions(data, fs::perms::all);
    for (const auto& entry : fs::directory_iterator(data))
      fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                        fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
  }
  const auto setReadOnly = [&](bool readOnly) {
    fs::permissions(data, readOnly ? fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec
                                   : fs::perms::all);
  };
  Launch launch{{"--headless", "--data-dir", data.string(), "--scene", "Store", "--replay",
                 (scratch / "minute.txt").string(), "--seconds", "61"}};
  launch.runAs = user;
  // Read-only once the running game has saved a few times.
  launch.when = [&] { return xp(data) >= saved + 20; };
  launch.action = [&] { setReadOnly(true); };
  const Ended ended = launchGame(launch);
  setReadOnly(false);
  EXPECT_EQ(ended.exitCode, 0) << ended.err;
  EXPECT_EQ(occurrences(ended.err, "Cannot save in " + data.string()), 1) << ended.err;
  // Whatever was saved before the directory turned read-only is there; nothing is damaged or left.
  const Ended next = store(data, "once.txt");
  EXPECT_EQ(next.err.find("damaged"), std::string::npos) << next.err;
  EXPECT_GE(xp(data), saved + 20);
  EXPECT_TRUE(strayFiles(data).empty());

  // Read-only from the start: refused in one line, nothing touched.
  setReadOnly(true);
  const Bytes player = bytesOf(data / "player.dat");
  Launch atStart{{"--headless", "--data-dir", data.string(), "--scene", "Store", "--replay",
                  (scratch / "store.txt").string(), "--seconds", "6"}};
  atStart.runAs = user;
  const Ended refused = launchGame(atStart);
  setReadOnly(false);
  EXPECT_EQ(refused.exitCode, 2) << refused.err;
  EXPECT_EQ(occurrences(refused.err, "\n"), 1) << refused.err;
  EXPECT_EQ(bytesOf(data / "player.dat"), player);
}

TEST_F(Faults, DamagedFilesOfEveryKindAreMovedAsideAndTheBackupsTakeOver) {
  struct Damage {
    const char* name;
    std::function<void(const fs::path&)> apply;
  };
  const Damage damages[] = {
      {"emptied", [](const fs::path& f) { fs::resize_file(f, 0); }},
      {"halved", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
      {"garbage", [](const fs::path& f) { std::ofstream(f, std::ios::binary) << std::string(300, '\x9c'); }},
  };
  for (const char* file : {"LevelData.dat", "player.dat", "prefs.sqlite", "LevelData.dat.backup", "player.dat.backup"}) {
    for (const auto& damage : damages) {
      SCOPED_TRACE(std::string(file) + " " + damage.name);
      const fs::path data = scratch / (std::string("d-") + file + "-" + damage.name);
      seed(data);
      damage.apply(data / file);
      const Ended level = launchGame({{"--headless", "--data-dir", data.string(), "--scene", "LevelSelection",
                                       "--frames", "3"}});
      const Ended stats = store(data, "once.txt");
      ASSERT_EQ(level.exitCode, 0) << level.err;
      ASSERT_EQ(stats.exitCode, 0) << stats.err;
      const std::string file_(file);
      // An empty file is a valid empty SQLite database: the store just starts on defaults.
      const bool validEmptyStore = file_ == "prefs.sqlite" && std::string(damage.name) == "emptied";
      if (!file_.ends_with(".backup") && !validEmptyStore) {
        EXPECT_NE((level.err + stats.err).find(file_ + " is damaged"), std::string::npos) << level.err << stats.err;
        EXPECT_TRUE(fs::exists(data / (file_ + ".damaged-1")));
      }
      // Progress and statistics survive through the backups; the store alone starts on defaults.
      const auto progress = engine::nrbf::readLevelData(bytesOf(data / "LevelData.dat"));
      ASSERT_TRUE(progress);
      EXPECT_EQ(progress->Stars->at(0), 3);
      EXPECT_EQ(progress->highScore, 1234);
      EXPECT_GE(xp(data), 15);
      EXPECT_TRUE(strayFiles(data).empty());
    }
  }
}

TEST_F(Faults, SavePathsThatAreNoRegularFilesAreRefusedWithoutWaiting) {
  const fs::path data = scratch / "data";
  fs::create_directories(data);
  ASSERT_EQ(::mkfifo((data / "LevelData.dat").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((data / "player.dat").c_str(), 0600), 0);
  const Ended level = launchGame({{"--headless", "--data-dir", data.string(), "--scene", "LevelSelection", "--frames", "3"}});
  const Ended stats = store(data);
  for (const Ended* run : {&level, &stats}) {
    EXPECT_EQ(run->exitCode, 0) << run->err;
    EXPECT_LT(run->took, 5s);
  }
  EXPECT_EQ(occurrences(level.err, "LevelData.dat is not a regular file"), 1) << level.err;
  EXPECT_EQ(occurrences(stats.err, "player.dat is not a regular file"), 1) << stats.err;
  EXPECT_EQ(fs::status(data / "LevelData.dat").type(), fs::file_type::fifo);
  EXPECT_EQ(fs::status(data / "player.dat").type(), fs::file_type::fifo);

  // A link from the save to a device is left alone as well.
  fs::remove(data / "player.dat");
  fs::create_symlink("/dev/null", data / "player.dat");
  EXPECT_EQ(store(data).exitCode, 0);
  EXPECT_TRUE(fs::is_symlink(data / "player.dat"));
  EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
}

TEST_F(Faults, AStopSignalEndsARunEvenWhileItWaitsOnAFifo) {
  const fs::path data = scratch / "data";
  ASSERT_EQ(::mkfifo((scratch / "report.fifo").c_str(), 0600), 0);
  // The report goes to a FIFO nobody reads: opening it waits until SIGTERM interrupts the wait.
  Launch blocked{{"--headless", "--data-dir", data.string(), "--frames", "1", "--report", (scratch / "report.fifo").string()}};
  blocked.termAfter = 500ms;
  const Ended ended = launchGame(blocked);
  EXPECT_NE(ended.exitCode, 0);
  EXPECT_LT(ended.took, 3s);
  EXPECT_EQ(fs::status(scratch / "report.fifo").type(), fs::file_type::fifo);

  // A long run stops at the signal and still writes its report.
  Launch longRun{{"--headless", "--data-dir", data.string(), "--seconds", "10000000", "--report",
                  (scratch / "report.json").string()}};
  longRun.termAfter = 500ms;
  const Ended stopped = launchGame(longRun);
  EXPECT_EQ(stopped.exitCode, 0) << stopped.err;
  EXPECT_LT(stopped.took, 5s);
  EXPECT_GT(nlohmann::json::parse(readFile(scratch / "report.json"))["frame"].get<long>(), 0);
}

}  // namespace
}  // namespace mechshift::testing
