#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/platform/PreferenceValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The SQLite file behind a persistent preference store: one table of typed values, in WAL mode so that
// a committed transaction survives a crash of the process. Keys and values only ever travel as bound
// parameters of prepared statements.
//
// Layout (format version 1, PRAGMA user_version):
//   CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID
// where typeof(value) is 'integer' (a 32-bit int), 'real' (a float) or 'text' (a string).
class PreferenceDatabase {
 public:
  using Values = std::map<std::string, PreferenceValue, std::less<>>;

  // One change of a commit: the key's new value, or its removal when `value` is null.
  struct Change {
    std::string_view key;
    const PreferenceValue* value;
  };

  // Opens or creates the file. A file that is not a SQLite database, fails its integrity check or has
  // another layout is moved aside (see moveAside) with a warning and a fresh one is started. Returns null
  // with an error in the log when the file cannot be used at all (unwritable, locked, I/O error); a
  // healthy file is never moved.
  static std::unique_ptr<PreferenceDatabase> open(const std::filesystem::path& file);

  ~PreferenceDatabase();
  PreferenceDatabase(const PreferenceDatabase&) = delete;
  PreferenceDatabase& operator=(const PreferenceDatabase&) = delete;

  // Every value that was stored when the file was opened.
  Values takeLoadedValues() { return std::move(loaded_); }

  // Applies the changes in one transaction (after removing every key if `clearFirst`). On failure
  // nothing of them is stored and `error` says why.
  bool write(bool clearFirst, std::span<const Change> changes, std::string& error);

  const std::filesystem::path& file() const { return file_; }

  // Renames a damaged file (and its WAL) to "<file>.damaged-<n>" with the first free n; returns the new
  // name, or an empty path if it could not be moved.
  static std::filesystem::path moveAside(const std::filesystem::path& file);

 private:
  enum class Outcome { Ok, Damaged, Failed };
  struct Attempt;

  PreferenceDatabase(std::filesystem::path file, sqlite3* db);
  static Attempt tryOpen(const std::filesystem::path& file);
  // `created`: the file was not there (or empty) before this open.
  Outcome prepare(bool created, std::string& problem);
  // Switches the file to WAL; false, with the reason, when SQLite refuses.
  bool useWal(std::string& problem);
  Outcome checkSchema(std::string& problem);
  Outcome load(std::string& problem);
  bool run(sqlite3_stmt* statement);

  std::filesystem::path file_;
  sqlite3* db_;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  sqlite3_stmt* removeAll_ = nullptr;
  Values loaded_;
};

}  // namespace engine
