/*
 * Exercises preferences through the static Prefs calls, through a PreferenceStore opened on a
 * directory, and through a separate SQLite connection to the file. A value set by the game is
 * readable at once and reaches the file on a save, at the end of an engine step or on closing. The
 * fixture closes the process-wide store around each test, so that tests do not see each other's
 * values. Child processes show what survives an exit without closing and a kill. Later tests
 * prepare unusable files or directories and check whether they are moved aside, reported or left
 * alone.
 */
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <fstream>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/PreferenceSystem.h"
#include "engine/platform/Prefs.h"
#include "tests/support/TempDir.h"

namespace {

using mechshift::testing::TempDir;

class PrefsTest : public ::testing::Test {
 protected:
  // Runs after the members exist, and the destructor's close runs before they are destroyed, so an
  // open store is closed while its directory is still there.
  PrefsTest() { engine::Prefs::close(); }
  ~PrefsTest() override { engine::Prefs::close(); }

  std::filesystem::path file() const { return dir.path() / engine::PreferenceStore::kFileName; }

  // What another program reading the file sees right now (typeof and value as text).
  std::optional<std::pair<std::string, std::string>> onDisk(const std::string& key) const {
    // A connection of its own sees committed data and not what the store still holds in memory. A
    // file that cannot be opened, a missing table and a missing row all give nullopt.
    sqlite3* db = nullptr;
    std::optional<std::pair<std::string, std::string>> out;
    if (sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT typeof(value), CAST(value AS TEXT) FROM prefs WHERE key = ?1", -1, &s,
                             nullptr) == SQLITE_OK) {
        // The length is passed explicitly, so a key with a zero byte is not cut short.
        // SQLITE_STATIC is enough because the key outlives the statement.
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (sqlite3_step(s) == SQLITE_ROW)
          out.emplace(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                      reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
      }
      // The statement has to be finalized before the connection is closed, or sqlite3_close would
      // refuse with SQLITE_BUSY. Finalizing null does nothing.
      sqlite3_finalize(s);
    }
    // SQLite normally hands out a connection even when opening fails, so it is closed on both
    // paths.
    sqlite3_close(db);
    return out;
  }

  // Runs `body` in a child process and returns its wait status.
  static int inChild(const std::function<void()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
      body();
      // Leaves without running destructors or exit handlers, so the child does not clean up
      // fixture objects that it shares by copy with the parent. Failures in the child have to be
      // told through its exit status, because test results recorded there are lost with it.
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  }

  TempDir dir;
  engine::LogCapture log;
};

TEST_F(PrefsTest, TypedValuesReadBackWithCallerDefaults) {
  EXPECT_EQ(engine::Prefs::getInt("CurrentLevel", 1), 1);
  EXPECT_FLOAT_EQ(engine::Prefs::getFloat("Music"), 0.0f);
  EXPECT_EQ(engine::Prefs::getString("ImageName_0"), "");
  // Asking for a value with a default must not create the key.
  EXPECT_FALSE(engine::Prefs::hasKey("CurrentLevel"));

  engine::Prefs::setInt("CurrentLevel", 7);
  engine::Prefs::setFloat("Music", -12.5f);
  engine::Prefs::setString("ImageName_0", "a.png");
  EXPECT_EQ(engine::Prefs::getInt("CurrentLevel", 1), 7);
  EXPECT_FLOAT_EQ(engine::Prefs::getFloat("Music"), -12.5f);
  EXPECT_EQ(engine::Prefs::getString("ImageName_0", "x"), "a.png");

  // Another type than the stored one reads as the caller's default; the key still exists.
  EXPECT_FLOAT_EQ(engine::Prefs::getFloat("CurrentLevel", 3.5f), 3.5f);
  EXPECT_EQ(engine::Prefs::getString("Music", "none"), "none");
  EXPECT_EQ(engine::Prefs::getInt("ImageName_0", -1), -1);
  EXPECT_TRUE(engine::Prefs::hasKey("Music"));

  // Setting a key with another type replaces it.
  engine::Prefs::setString("CurrentLevel", "seven");
  EXPECT_EQ(engine::Prefs::getInt("CurrentLevel", 1), 1);
  EXPECT_EQ(engine::Prefs::getString("CurrentLevel"), "seven");

  engine::Prefs::deleteKey("Music");
  EXPECT_FALSE(engine::Prefs::hasKey("Music"));
  EXPECT_EQ(engine::Prefs::keys(), (std::vector<std::string>{"CurrentLevel", "ImageName_0"}));
  engine::Prefs::deleteAll();
  EXPECT_TRUE(engine::Prefs::keys().empty());
}

TEST_F(PrefsTest, CloseStartsFromEmptyPreferencesInMemory) {
  engine::Prefs::setInt("Score", 5);
  engine::Prefs::close();
  EXPECT_FALSE(engine::Prefs::hasKey("Score"));
  // After close() the calls still work, on a store that has no file behind it.
  EXPECT_FALSE(engine::Prefs::store().isPersistent());
}

TEST_F(PrefsTest, ReportListsEveryKeyWithItsType) {
  engine::Prefs::setInt("CurrentLevel", 2);
  engine::Prefs::setFloat("Music", 0.1f);
  engine::Prefs::setFloat("Sound", 1.0f);
  engine::Prefs::setString("storeLink0", "https://example.org/a");
  nlohmann::json report = engine::Prefs::toJson();
  EXPECT_EQ(report, nlohmann::json::parse(
                        R"({"CurrentLevel": 2, "Music": 0.1, "Sound": 1.0, "storeLink0": "https://example.org/a"})"));
  EXPECT_TRUE(report["Sound"].is_number_float());
  // The text is compared as well, because 0.1f widened to double would print as
  // 0.10000000149011612, and 1.0 must not shrink to 1.
  EXPECT_EQ(report.dump(), R"({"CurrentLevel":2,"Music":0.1,"Sound":1.0,"storeLink0":"https://example.org/a"})");

  // Bytes that are not UTF-8 (a downloaded name) must not make the report unwritable.
  engine::Prefs::deleteAll();
  // ff and fe cannot occur in UTF-8. Each becomes the replacement character, ef bf bd, in the key
  // as well as in the value.
  engine::Prefs::setString("ImageName_\xff", "pic\xfe.png");
  EXPECT_EQ(engine::Prefs::toJson().dump(), "{\"ImageName_\xef\xbf\xbd\":\"pic\xef\xbf\xbd.png\"}");
}

TEST_F(PrefsTest, ValuesSurviveReopeningExactly) {
  // Needs the explicit length; built from the literal alone, the string would end at the zero byte
  // and be just "a".
  const std::string nul("a\0b", 3);
  {
    auto store = engine::PreferenceStore::open(dir.path());
    ASSERT_TRUE(store);
    store->setInt("min", INT_MIN);
    store->setInt("max", INT_MAX);
    store->setFloat("tenth", 0.1f);
    store->setFloat("whole", 3.0f);
    store->setString("empty", "");
    // SQL text in a key or value has to be stored as data; the table must still be there for the
    // reads below.
    store->setString("'; DROP TABLE prefs; --", "\" OR 1=1 --");
    store->setString("utf8 ключ", "значение ✓");
    store->setString(nul, nul);
    store->setInt("gone", 1);
    ASSERT_TRUE(store->save());
    // Deleted after the save, so the removal reaches the file through the closing of the store.
    store->deleteKey("gone");
  }  // closing saves the rest
  auto store = engine::PreferenceStore::open(dir.path());
  ASSERT_TRUE(store);
  EXPECT_EQ(store->getInt("min"), INT_MIN);
  EXPECT_EQ(store->getInt("max"), INT_MAX);
  // Compared exactly, not approximately: the float must come back with the same value after its
  // trip through the file.
  EXPECT_EQ(store->getFloat("tenth"), 0.1f);
  // A float with no fraction stays a float, not an int.
  EXPECT_EQ(store->getFloat("whole", -1.0f), 3.0f);
  EXPECT_EQ(store->getInt("whole", -1), -1);
  EXPECT_TRUE(store->hasKey("empty"));
  EXPECT_EQ(store->getString("empty", "default"), "");
  EXPECT_EQ(store->getString("'; DROP TABLE prefs; --"), "\" OR 1=1 --");
  EXPECT_EQ(store->getString("utf8 ключ"), "значение ✓");
  EXPECT_EQ(store->getString(nul), nul);
  EXPECT_FALSE(store->hasKey("gone"));
  // Nine keys were set and "gone" was deleted. The count also shows that the key with the zero
  // byte is stored once and under its full name.
  EXPECT_EQ(store->keys().size(), 8u);
}

TEST_F(PrefsTest, DeleteAllReachesTheFile) {
  {
    auto store = engine::PreferenceStore::open(dir.path());
    store->setInt("a", 1);
    store->setInt("b", 2);
    ASSERT_TRUE(store->save());
    store->deleteAll();
    // Both changes wait for the close. If the deletion were applied after this write, "c" would
    // vanish too; if it were dropped, "a" and "b" would return.
    store->setInt("c", 3);
  }
  auto store = engine::PreferenceStore::open(dir.path());
  EXPECT_EQ(store->keys(), (std::vector<std::string>{"c"}));
}

TEST_F(PrefsTest, ChangesReachTheFileWhenTheFrameEnds) {
  ASSERT_TRUE(engine::Prefs::open(dir.path()));
  engine::Engine engine;
  engine::Prefs::setInt("Score", 100);
  // Set twice within a frame; the file needs to receive just the later value.
  engine::Prefs::setInt("Score", 250);
  engine::Prefs::setFloat("Music", 0.5f);
  // Read back at once, but not written until the frame is over.
  EXPECT_EQ(engine::Prefs::getInt("Score"), 250);
  EXPECT_FALSE(onDisk("Score"));
  engine.step();
  EXPECT_FALSE(engine::Prefs::store().hasUnsavedChanges());
  EXPECT_EQ(onDisk("Score"), std::make_pair(std::string("integer"), std::string("250")));
  // 0.5 has an exact binary form, so its text is stable enough to compare.
  EXPECT_EQ(onDisk("Music"), std::make_pair(std::string("real"), std::string("0.5")));

  engine::Prefs::deleteKey("Music");
  engine.step();
  EXPECT_FALSE(onDisk("Music"));
}

// A system (physics contacts, an ad network's callbacks) may be the first to change a preference,
// which brings the saving system into the engine while the engine walks its systems.
class PrefWritingSystem : public engine::EngineSystem {
 public:
  static constexpr int kFrameOrder = engine::FrameOrder::kGame;
  // Increments first, so the value stored equals the number of the frame: 1 in the first, 2 in the
  // second.
  void beginFrame() override { engine::Prefs::setInt("frames", ++frames_); }

 private:
  int frames_ = 0;
};

class CountingSystem : public engine::EngineSystem {
 public:
  // One later than the writer, so this system is still to be visited when the writer's change adds
  // another one to the list.
  static constexpr int kFrameOrder = engine::FrameOrder::kGame + 1;
  void beginFrame() override { ++frames; }
  int frames = 0;
};

TEST_F(PrefsTest, AChangeMadeInsideAnEngineSystemIsSavedThatFrame) {
  ASSERT_TRUE(engine::Prefs::open(dir.path()));
  engine::Engine engine;
  engine.system<PrefWritingSystem>();
  auto& after = engine.system<CountingSystem>();
  engine.step();
  // The test never asks for this system; the first preference change brought it in during the
  // step.
  EXPECT_NE(engine.findSystem<engine::PreferenceSystem>(), nullptr);
  // 0 would mean that the insertion made the walk skip this system, 2 that it was visited twice.
  EXPECT_EQ(after.frames, 1);
  EXPECT_EQ(onDisk("frames"), std::make_pair(std::string("integer"), std::string("1")));
  engine.step();
  EXPECT_EQ(onDisk("frames"), std::make_pair(std::string("integer"), std::string("2")));
}

TEST_F(PrefsTest, ValuesSurviveANewProcess) {
  int status = inChild([&] {
    // Status 3 tells a failed open apart from a normal end, which is 0.
    if (!engine::Prefs::open(dir.path())) _exit(3);
    engine::Engine engine;
    engine::Prefs::setInt("CurrentLevel", 4);
    engine::Prefs::setString("ImageName_1", "b.png");
    engine.step();
    // Leaves without closing anything, as a process that is simply ended would.
  });
  // The exit code has a meaning only if the child ended by exiting, so this is checked first.
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ASSERT_TRUE(engine::Prefs::open(dir.path()));
  EXPECT_EQ(engine::Prefs::getInt("CurrentLevel", 1), 4);
  EXPECT_EQ(engine::Prefs::getString("ImageName_1"), "b.png");
}

TEST_F(PrefsTest, ValuesOfEndedFramesSurviveKill9) {
  {
    // The block closes the store before the fork, since a SQLite connection must not be carried
    // into a child process. It also leaves 10 in the file, so an old value can be told from the
    // child's 20.
    auto store = engine::PreferenceStore::open(dir.path());
    store->setInt("Score", 10);
  }
  int status = inChild([&] {
    if (!engine::Prefs::open(dir.path())) _exit(3);
    engine::Engine engine;
    engine::Prefs::setInt("Score", 20);
    engine::Prefs::setInt("Tutorial", 1);
    engine.step();
    engine::Prefs::setFloat("Sound", 0.25f);
    engine.step();
    // Set in a frame that never ends: may be lost, must not damage anything.
    engine::Prefs::setInt("Score", 999);
    engine::Prefs::setInt("late", 1);
    // SIGKILL cannot be caught, so no handler or destructor gets a chance to save or close
    // anything.
    raise(SIGKILL);
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(WTERMSIG(status), SIGKILL);
  // The child's journal is still there: the data lives in it until the next open replays it.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "prefs.sqlite-wal"));

  // Comes after the check for the journal, because opening and later closing the store may fold
  // that file into the database and remove it.
  ASSERT_TRUE(engine::Prefs::open(dir.path()));
  EXPECT_FALSE(log.containsPrefix("Preference store"));
  // 20 is from the last ended frame that set it: 10 would mean that the journal was not replayed,
  // 999 that an unfinished frame was saved.
  EXPECT_EQ(engine::Prefs::getInt("Score"), 20);
  EXPECT_EQ(engine::Prefs::getInt("Tutorial"), 1);
  EXPECT_EQ(engine::Prefs::getFloat("Sound"), 0.25f);
  EXPECT_FALSE(engine::Prefs::hasKey("late"));
}

TEST_F(PrefsTest, AFailedSaveIsReportedOnceAndRetried) {
  ASSERT_TRUE(engine::Prefs::open(dir.path()));
  engine::Engine engine;
  // Another connection holds the write lock past the store's patience.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
  // Takes the write lock at once, without changing anything, and holds it until the COMMIT below.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  engine::Prefs::setInt("Score", 5);
  engine.step();
  // A failed save must keep the changes pending, or the later step would have nothing to retry.
  EXPECT_TRUE(engine::Prefs::store().hasUnsavedChanges());
  EXPECT_EQ(engine::Prefs::getInt("Score"), 5);
  EXPECT_TRUE(log.containsPrefix("Could not save preferences"));
  // Remembers the number of messages so far; the second failure may not add to it.
  int errors = static_cast<int>(log.entries().size());
  EXPECT_FALSE(engine::Prefs::save());
  EXPECT_EQ(static_cast<int>(log.entries().size()), errors);

  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  // Nothing is set again here: the step has to pick up the change left over from the failed save.
  engine.step();
  EXPECT_FALSE(engine::Prefs::store().hasUnsavedChanges());
  EXPECT_EQ(onDisk("Score"), std::make_pair(std::string("integer"), std::string("5")));
}

TEST_F(PrefsTest, NotANumberIsKeptForTheRunOnly) {
  ASSERT_TRUE(engine::Prefs::open(dir.path()));
  engine::Prefs::setFloat("Music", 0.5f);
  ASSERT_TRUE(engine::Prefs::save());
  // Replaces a value that is already in the file, so the test covers what becomes of the old row
  // too.
  engine::Prefs::setFloat("Music", std::nanf(""));
  // The save counts as successful although this value cannot be kept; it is reported in the log
  // instead.
  EXPECT_TRUE(engine::Prefs::save());
  EXPECT_TRUE(std::isnan(engine::Prefs::getFloat("Music")));
  EXPECT_TRUE(log.containsPrefix("Preference \"Music\" is not a number"));
  engine::Prefs::close();
  ASSERT_TRUE(engine::Prefs::open(dir.path()));
  // The earlier 0.5 must not reappear: after the reopen the key is gone, not back at an outdated
  // value.
  EXPECT_FALSE(engine::Prefs::hasKey("Music"));
}

TEST_F(PrefsTest, RowsThatAreNoPreferenceAreSkipped) {
  { engine::PreferenceStore::open(dir.path())->setInt("Score", 7); }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
  // One value is a blob, a type that preferences do not have. The other is 2^40, an integer too
  // large for a 32-bit int.
  ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES ('blob', x'0102'), ('wide', 1099511627776)", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  ASSERT_TRUE(engine::Prefs::open(dir.path()));
  EXPECT_EQ(engine::Prefs::keys(), std::vector<std::string>{"Score"});
  EXPECT_EQ(log.count("Preference store " + file().string() + ": ignoring the unreadable value of \"wide\""), 1);
  // One message for each of the two bad rows, and none for the good one.
  EXPECT_EQ(log.entries().size(), 2u);
}

// --- damaged files ---

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

void damageGarbage(const std::filesystem::path& file) { writeFile(file, "this is not a database, just some text\n"); }

// Makes a sound SQLite database that has no prefs table, so the refusal cannot come from SQLite
// itself.
void damageForeignTable(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE settings (name TEXT, data BLOB)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

void damageTableLayout(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  // The table has the expected name but not the key and value columns, so looking for the name
  // alone would not reveal the difference.
  sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, data BLOB); PRAGMA user_version = 1", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// A real store whose table pages (the second and third of the file) are then overwritten.
void damagePages(const std::filesystem::path& file) {
  {
    auto store = engine::PreferenceStore::open(file.parent_path());
    for (int i = 0; i < 400; ++i) store->setString("key" + std::to_string(i), std::string(40, 'v'));
  }
  // Opening for both input and output keeps the existing content; output alone would truncate the
  // file.
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  // Leaves the first 4096 bytes as they were, so the file still starts with a valid SQLite header
  // and the damage lies further in.
  f.seekp(4096);
  f << std::string(2 * 4096, '\xab');
}

void damageTruncated(const std::filesystem::path& file) {
  {
    auto store = engine::PreferenceStore::open(file.parent_path());
    for (int i = 0; i < 400; ++i) store->setString("key" + std::to_string(i), std::string(40, 'v'));
  }
  // The extra 100 bytes keep the cut off a page boundary: a file of 40960 bytes becomes 20580,
  // which is five pages of 4096 and a fragment.
  std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2 + 100);
}

struct DamageCase {
  const char* name;
  void (*damage)(const std::filesystem::path&);
};

class DamagedStoreTest : public PrefsTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStoreTest, IsMovedAsideAndTheGameStartsOnDefaults) {
  GetParam().damage(file());
  // Drops anything logged while the damaged file was being made, so the count below belongs to the
  // open alone.
  log.clear();
  // Once already moved aside before: the new copy takes the next number.
  writeFile(dir.path() / "prefs.sqlite.damaged-1", "older");

  ASSERT_TRUE(engine::Prefs::open(dir.path()));
  EXPECT_TRUE(engine::Prefs::store().isPersistent());
  EXPECT_TRUE(engine::Prefs::keys().empty());
  EXPECT_EQ(engine::Prefs::getInt("CurrentLevel", 1), 1);
  // One warning covers the whole recovery; the game goes on with an empty store that does have a
  // file.
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Warning);
  EXPECT_TRUE(log.containsPrefix("Preference store " + file().string() + " is damaged"));
  EXPECT_NE(log.entries()[0].text.find("prefs.sqlite.damaged-2"), std::string::npos) << log.entries()[0].text;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "prefs.sqlite.damaged-2"));

  // The fresh store works and keeps its values.
  engine::Prefs::setInt("CurrentLevel", 3);
  // Closing and reopening forces the value to come from the file and shows that the replacement is
  // not taken for damaged in turn.
  engine::Prefs::close();
  ASSERT_TRUE(engine::Prefs::open(dir.path()));
  EXPECT_EQ(engine::Prefs::getInt("CurrentLevel", 1), 3);
}

// The last argument names each test after its case, which is why the case names are plain letters
// without spaces.
INSTANTIATE_TEST_SUITE_P(Damage, DamagedStoreTest,
                         ::testing::Values(DamageCase{"NotSqlite", damageGarbage},
                                           DamageCase{"ForeignTable", damageForeignTable},
                                           DamageCase{"TableLayout", damageTableLayout},
                                           DamageCase{"OverwrittenPages", damagePages},
                                           DamageCase{"Truncated", damageTruncated}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, AnEmptyFileIsANewStore) {
  writeFile(file(), "");
  ASSERT_TRUE(engine::Prefs::open(dir.path()));
  EXPECT_FALSE(log.containsPrefix("Preference store"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "prefs.sqlite.damaged-1"));
}

// Bytes 18 and 19 of a SQLite header: 1 for a rollback journal, 2 for WAL.
int journalFormat(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char header[20] = {};
  in.read(header, sizeof header);
  // A file shorter than the header leaves these bytes zero and gives 0; two bytes that disagree
  // give -1.
  return header[18] == header[19] ? header[18] : -1;
}

TEST_F(PrefsTest, ANewStoreStartsInWalAndAForeignFileIsMovedAsideInItsOwnMode) {
  // New (absent or empty): made in WAL from its first write, and durable once closed.
  for (bool emptyFirst : {false, true}) {
    // Does nothing on the first round, where no file exists, and removes the first round's store
    // on the second.
    std::filesystem::remove(file());
    if (emptyFirst) writeFile(file(), "");
    ASSERT_TRUE(engine::Prefs::open(dir.path()));
    engine::Prefs::setInt("CurrentLevel", 4);
    engine::Prefs::close();
    EXPECT_EQ(journalFormat(file()), 2) << emptyFirst;
    // Read after the close, when the value must be found in the database by another connection.
    EXPECT_EQ(onDisk("CurrentLevel"), std::make_pair(std::string("integer"), std::string("4"))) << emptyFirst;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "prefs.sqlite-journal"));
  }
  // Another program's database is refused before anything of ours touches it.
  std::filesystem::remove(file());
  damageForeignTable(file());
  // Confirms the starting point: without it, a 1 after the move would not show that the mode was
  // left alone.
  ASSERT_EQ(journalFormat(file()), 1);
  ASSERT_TRUE(engine::Prefs::open(dir.path()));
  // Still 1, so the file was moved without first being switched to WAL; the new store in its place
  // has 2.
  EXPECT_EQ(journalFormat(dir.path() / "prefs.sqlite.damaged-1"), 1);
  EXPECT_EQ(journalFormat(file()), 2);
}

TEST_F(PrefsTest, AnUnusableDataDirectoryIsReportedAndPlayGoesOnInMemory) {
  writeFile(dir / "file", "x");
  // The first path is itself a regular file, the second lies below one, so neither can be used or
  // created as a directory.
  for (const std::filesystem::path& bad : {dir / "file", dir / "file" / "sub"}) {
    // Cleared for each path so that exactly one message can be expected from each open.
    log.clear();
    EXPECT_FALSE(engine::Prefs::open(bad));
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Error);
    EXPECT_TRUE(log.containsPrefix("Data directory " + bad.string())) << log.entries()[0].text;
    EXPECT_FALSE(engine::Prefs::store().isPersistent());
    // Setting and reading must still work after the failed open, from memory.
    engine::Prefs::setInt("Score", 3);
    EXPECT_EQ(engine::Prefs::getInt("Score"), 3);
  }
}

TEST_F(PrefsTest, AStoreThatIsADirectoryIsReportedNotMoved) {
  std::filesystem::create_directory(file());
  EXPECT_FALSE(engine::Prefs::open(dir.path()));
  EXPECT_TRUE(log.containsPrefix("Could not open the preference store"));
  // Unlike a damaged file, a directory under the store's name stays where it is, and the open
  // fails instead of starting a fresh store.
  EXPECT_TRUE(std::filesystem::is_directory(file()));
  EXPECT_FALSE(engine::Prefs::store().isPersistent());
}

}  // namespace
