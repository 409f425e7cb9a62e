#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/PreferenceValue.h"

namespace engine {

class PreferenceDatabase;

// Typed key-value preferences with caller defaults. Reads and writes go to an in-memory copy, so a value
// set is read back at once; a persistent store writes the changes made since the last save to its SQLite
// file in one transaction (the engine saves at the end of every frame, see PreferenceSystem).
// Reading a key as another type than it holds gives the caller's default.
class PreferenceStore {
 public:
  static constexpr const char* kFileName = "prefs.sqlite";

  // A store that lives in memory only (unit tests, or when the data directory cannot be used).
  PreferenceStore();
  // The store of a data directory, backed by its kFileName; null (with an error in the log) when the
  // file cannot be used. A damaged file is moved aside and the store starts on defaults.
  static std::unique_ptr<PreferenceStore> open(const std::filesystem::path& directory);
  // Saves what is left unsaved.
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  int getInt(std::string_view key, int defaultValue = 0) const;
  float getFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
  void setInt(std::string_view key, int value) { set(key, value); }
  void setFloat(std::string_view key, float value) { set(key, value); }
  void setString(std::string_view key, std::string_view value) { set(key, std::string(value)); }
  void set(std::string_view key, PreferenceValue value);
  // The stored value whatever its type, or null.
  const PreferenceValue* find(std::string_view key) const;
  bool hasKey(std::string_view key) const { return find(key) != nullptr; }
  void deleteKey(std::string_view key);
  void deleteAll();

  // Writes the unsaved changes in one transaction. False (and an error in the log, once per run of
  // failures) if they could not be written; they stay pending and the next save tries again.
  bool save();
  bool hasUnsavedChanges() const { return clearAll_ || !dirty_.empty(); }
  bool isPersistent() const { return database_ != nullptr; }
  // The SQLite file, or empty for a store in memory.
  std::filesystem::path file() const;

  // Every key, sorted.
  std::vector<std::string> keys() const;
  // Every key with its typed value: {"CurrentLevel": 1, "Music": 0.5, "ImageName_0": "a.png"}.
  nlohmann::json toJson() const;

 private:
  explicit PreferenceStore(std::unique_ptr<PreferenceDatabase> database);
  void markDirty(std::string_view key);
  bool save(bool report);

  std::unique_ptr<PreferenceDatabase> database_;
  std::map<std::string, PreferenceValue, std::less<>> values_;
  std::set<std::string, std::less<>> dirty_;
  bool clearAll_ = false;
  bool failing_ = false;
};

}  // namespace engine
