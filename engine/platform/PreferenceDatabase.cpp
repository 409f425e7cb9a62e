#include "engine/platform/PreferenceDatabase.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <set>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/SaveSlot.h"

namespace engine {

namespace {

constexpr int kFormatVersion = 1;

// No CHECK on the value: SQLite re-evaluates it on every upsert at a cost of tens of microseconds per
// row, and only this class writes the table; load() skips a value of any other type.
constexpr const char* kCreateSchema =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID;"
    "PRAGMA user_version = 1;";

bool isDamageCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string messageOf(sqlite3* db, int rc) {
  const char* text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return text ? text : sqlite3_errstr(rc);
}

// Runs a statement that returns one text or integer cell (PRAGMA queries); rc is the failing result code.
struct Cell {
  int rc = SQLITE_OK;
  std::string text;
  long long number = 0;
  bool hasRow = false;
};

Cell queryCell(sqlite3* db, const char* sql) {
  Cell cell;
  sqlite3_stmt* statement = nullptr;
  cell.rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (cell.rc != SQLITE_OK) return cell;
  int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) {
    cell.hasRow = true;
    cell.number = sqlite3_column_int64(statement, 0);
    if (const unsigned char* text = sqlite3_column_text(statement, 0)) cell.text = reinterpret_cast<const char*>(text);
    cell.rc = SQLITE_OK;
  } else {
    cell.rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
  }
  sqlite3_finalize(statement);
  return cell;
}

std::filesystem::path withSuffix(const std::filesystem::path& file, const std::string& suffix) {
  return std::filesystem::path(file.string() + suffix);
}

}  // namespace

struct PreferenceDatabase::Attempt {
  std::unique_ptr<PreferenceDatabase> database;
  Outcome outcome = Outcome::Failed;
  std::string problem;
};

PreferenceDatabase::PreferenceDatabase(std::filesystem::path file, sqlite3* db) : file_(std::move(file)), db_(db) {}

PreferenceDatabase::~PreferenceDatabase() {
  for (sqlite3_stmt* s : {begin_, commit_, rollback_, upsert_, remove_, removeAll_}) sqlite3_finalize(s);
  // The last connection to close checkpoints the WAL into the main file.
  sqlite3_close_v2(db_);
}

std::unique_ptr<PreferenceDatabase> PreferenceDatabase::open(const std::filesystem::path& file) {
  Attempt attempt = tryOpen(file);
  if (attempt.outcome == Outcome::Damaged) {
    std::filesystem::path aside = moveAside(file);
    if (aside.empty()) {
      Log::error("Preference store " + file.string() + " is damaged (" + attempt.problem +
                 ") and could not be moved aside; preferences will not be saved");
      return nullptr;
    }
    Log::warning("Preference store " + file.string() + " is damaged (" + attempt.problem + "); moved it to " +
                 aside.string() + " and starting on defaults");
    attempt = tryOpen(file);
  }
  if (attempt.outcome != Outcome::Ok) {
    Log::error("Could not open the preference store " + file.string() + ": " + attempt.problem +
               "; preferences will not be saved");
    return nullptr;
  }
  return std::move(attempt.database);
}

PreferenceDatabase::Attempt PreferenceDatabase::tryOpen(const std::filesystem::path& file) {
  Attempt attempt;
  // A file that is not there yet (or empty) is ours from the start: see prepare().
  std::error_code ec;
  const bool created = !std::filesystem::exists(file, ec) || std::filesystem::file_size(file, ec) == 0;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // The database owns the handle from here on, so every early return closes it.
  std::unique_ptr<PreferenceDatabase> database(new PreferenceDatabase(file, db));
  if (rc != SQLITE_OK) {
    attempt.problem = messageOf(db, rc);
    attempt.outcome = isDamageCode(rc) ? Outcome::Damaged : Outcome::Failed;
    return attempt;
  }
  attempt.outcome = database->prepare(created, attempt.problem);
  if (attempt.outcome == Outcome::Ok) attempt.database = std::move(database);
  return attempt;
}

PreferenceDatabase::Outcome PreferenceDatabase::prepare(bool created, std::string& problem) {
  if (sqlite3_db_readonly(db_, "main") == 1) {
    problem = "the file is read-only";
    return Outcome::Failed;
  }
  // Another copy of the game may hold the file for a moment. The wait is short because saves happen
  // inside a frame: a save that finds the file locked stays pending and is tried again next frame.
  sqlite3_busy_timeout(db_, 50);
  // A new file goes to WAL before its schema is written, and unsynced until the schema is in: made in
  // rollback mode with syncs, schema and switch cost two journal files and ten syncs at every first
  // start. A power cut meanwhile can only cost a store that holds nothing yet (a damaged file is moved
  // aside and started afresh). An existing file is switched only once it proved to be a store of ours.
  if (created) {
    queryCell(db_, "PRAGMA synchronous = OFF");
    // The switch itself writes the file's first page; its undo record stays in memory, not in a journal
    // file made and deleted for it.
    queryCell(db_, "PRAGMA journal_mode = MEMORY");
    if (!useWal(problem)) return Outcome::Failed;
  }

  Cell check = queryCell(db_, "PRAGMA quick_check");
  if (check.rc != SQLITE_OK) {
    problem = messageOf(db_, check.rc);
    return isDamageCode(check.rc) ? Outcome::Damaged : Outcome::Failed;
  }
  if (check.text != "ok") {
    problem = "integrity check failed: " + check.text;
    return Outcome::Damaged;
  }
  if (Outcome schema = checkSchema(problem); schema != Outcome::Ok) return schema;
  if (!created && !useWal(problem)) return Outcome::Failed;
  // In WAL mode NORMAL keeps every committed transaction through a crash of the process; only a power
  // cut can lose the last ones, and the file stays consistent either way.
  queryCell(db_, "PRAGMA synchronous = NORMAL");

  struct Prepared {
    sqlite3_stmt** target;
    const char* sql;
  };
  const Prepared statements[] = {
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
      {&upsert_,
       "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
      {&remove_, "DELETE FROM prefs WHERE key = ?1"},
      {&removeAll_, "DELETE FROM prefs"},
  };
  for (const Prepared& statement : statements) {
    int rc = sqlite3_prepare_v3(db_, statement.sql, -1, SQLITE_PREPARE_PERSISTENT, statement.target, nullptr);
    if (rc != SQLITE_OK) {
      problem = messageOf(db_, rc);
      return isDamageCode(rc) ? Outcome::Damaged : Outcome::Failed;
    }
  }
  return load(problem);
}

bool PreferenceDatabase::useWal(std::string& problem) {
  Cell mode = queryCell(db_, "PRAGMA journal_mode = WAL");
  if (mode.rc != SQLITE_OK) {
    problem = messageOf(db_, mode.rc);
    return false;
  }
  if (mode.text != "wal") Log::warning("Preference store " + file_.string() + " runs without WAL (" + mode.text + ")");
  return true;
}

PreferenceDatabase::Outcome PreferenceDatabase::checkSchema(std::string& problem) {
  Cell objects = queryCell(db_, "SELECT count(*) FROM sqlite_schema");
  Cell version = queryCell(db_, "PRAGMA user_version");
  for (const Cell* cell : {&objects, &version}) {
    if (cell->rc != SQLITE_OK) {
      problem = messageOf(db_, cell->rc);
      return isDamageCode(cell->rc) ? Outcome::Damaged : Outcome::Failed;
    }
  }
  if (objects.number == 0 && version.number == 0) {
    char* message = nullptr;
    std::string script = std::string("BEGIN;") + kCreateSchema + "COMMIT;";
    int rc = sqlite3_exec(db_, script.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
      problem = message ? message : sqlite3_errstr(rc);
      sqlite3_free(message);
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return Outcome::Failed;
    }
    return Outcome::Ok;
  }
  if (version.number != kFormatVersion) {
    problem = "unknown format version " + std::to_string(version.number);
    return Outcome::Damaged;
  }

  sqlite3_stmt* info = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT name, pk FROM pragma_table_info('prefs')", -1, &info, nullptr);
  if (rc != SQLITE_OK) {
    problem = messageOf(db_, rc);
    return isDamageCode(rc) ? Outcome::Damaged : Outcome::Failed;
  }
  std::set<std::string> columns;
  bool keyIsPrimary = false;
  while ((rc = sqlite3_step(info)) == SQLITE_ROW) {
    std::string name = reinterpret_cast<const char*>(sqlite3_column_text(info, 0));
    if (name == "key" && sqlite3_column_int(info, 1) == 1) keyIsPrimary = true;
    columns.insert(std::move(name));
  }
  sqlite3_finalize(info);
  if (rc != SQLITE_DONE) {
    problem = messageOf(db_, rc);
    return isDamageCode(rc) ? Outcome::Damaged : Outcome::Failed;
  }
  if (columns != std::set<std::string>{"key", "value"} || !keyIsPrimary) {
    problem = "unexpected table layout";
    return Outcome::Damaged;
  }
  return Outcome::Ok;
}

PreferenceDatabase::Outcome PreferenceDatabase::load(std::string& problem) {
  sqlite3_stmt* select = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &select, nullptr);
  if (rc != SQLITE_OK) {
    problem = messageOf(db_, rc);
    return isDamageCode(rc) ? Outcome::Damaged : Outcome::Failed;
  }
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
    switch (sqlite3_column_type(select, 1)) {
      case SQLITE_INTEGER: {
        sqlite3_int64 number = sqlite3_column_int64(select, 1);
        if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()) {
          loaded_.insert_or_assign(std::move(key), static_cast<int>(number));
          continue;
        }
        break;
      }
      case SQLITE_FLOAT:
        loaded_.insert_or_assign(std::move(key), static_cast<float>(sqlite3_column_double(select, 1)));
        continue;
      case SQLITE_TEXT: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        loaded_.insert_or_assign(
            std::move(key), std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 1))));
        continue;
      }
      default:
        break;
    }
    // Only another program could have written such a row (a blob, or an integer beyond 32 bits).
    Log::warning("Preference store " + file_.string() + ": ignoring the unreadable value of \"" + key + "\"");
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) {
    problem = messageOf(db_, rc);
    return isDamageCode(rc) ? Outcome::Damaged : Outcome::Failed;
  }
  return Outcome::Ok;
}

bool PreferenceDatabase::run(sqlite3_stmt* statement) {
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc == SQLITE_DONE;
}

bool PreferenceDatabase::write(bool clearFirst, std::span<const Change> changes, std::string& error) {
  if (!run(begin_)) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  bool ok = !clearFirst || run(removeAll_);
  for (std::size_t i = 0; ok && i < changes.size(); ++i) {
    const Change& change = changes[i];
    const PreferenceValue* value = change.value;
    if (value && std::holds_alternative<float>(*value) && std::isnan(std::get<float>(*value))) {
      // SQLite turns NaN into NULL; the run keeps the value, the file keeps the default.
      Log::warning("Preference \"" + std::string(change.key) + "\" is not a number and is kept for this run only");
      value = nullptr;
    }
    sqlite3_stmt* statement = value ? upsert_ : remove_;
    sqlite3_bind_text(statement, 1, change.key.data(), static_cast<int>(change.key.size()), SQLITE_STATIC);
    if (value) {
      if (const int* number = std::get_if<int>(value)) {
        sqlite3_bind_int(statement, 2, *number);
      } else if (const float* real = std::get_if<float>(value)) {
        sqlite3_bind_double(statement, 2, *real);
      } else {
        const std::string& text = std::get<std::string>(*value);
        sqlite3_bind_text(statement, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      }
    }
    ok = run(statement);
  }
  if (ok) ok = run(commit_);
  if (!ok) {
    error = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) run(rollback_);
  }
  return ok;
}

std::filesystem::path PreferenceDatabase::moveAside(const std::filesystem::path& file) {
  std::filesystem::path target = moveDamagedFile(file);
  if (target.empty()) return {};
  // A WAL left beside a new file would be replayed into it, so it goes with the file it belongs to.
  std::error_code ec;
  std::filesystem::path wal = withSuffix(file, "-wal");
  if (std::filesystem::exists(wal, ec)) {
    std::filesystem::rename(wal, withSuffix(target, "-wal"), ec);
    if (ec) std::filesystem::remove(wal, ec);
  }
  std::filesystem::remove(withSuffix(file, "-shm"), ec);
  return target;
}

}  // namespace engine
