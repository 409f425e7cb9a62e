#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/PreferenceStore.h"

namespace engine {

// The game's preferences, reached from anywhere. Until the front end opens the data directory's store,
// an empty in-memory store stands in, so unit tests need no setup. Every change made while an engine
// runs is saved at the end of that frame (PreferenceSystem); save() writes at once.
class Prefs {
 public:
  // Opens the store of `directory` (creating the directory if needed) in place of the current one, which
  // is saved and closed. On failure the error is in the log and the game goes on with an empty store
  // in memory: false.
  static bool open(const std::filesystem::path& directory);
  // The store of DataDirectory::path().
  static bool open();
  // Saves and closes the open store; an empty in-memory store takes its place. Tests call this to start
  // from fresh preferences.
  static void close();
  static PreferenceStore& store();

  static int getInt(std::string_view key, int defaultValue = 0) { return store().getInt(key, defaultValue); }
  static float getFloat(std::string_view key, float defaultValue = 0.0f) { return store().getFloat(key, defaultValue); }
  static std::string getString(std::string_view key, std::string_view defaultValue = {}) {
    return store().getString(key, defaultValue);
  }
  static void setInt(std::string_view key, int value);
  static void setFloat(std::string_view key, float value);
  static void setString(std::string_view key, std::string_view value);
  static bool hasKey(std::string_view key) { return store().hasKey(key); }
  static void deleteKey(std::string_view key);
  static void deleteAll();
  // Writes pending changes now; false if they could not be written (they stay pending).
  static bool save() { return store().save(); }

  static std::vector<std::string> keys() { return store().keys(); }
  // Every key and typed value, for the run report.
  static nlohmann::json toJson() { return store().toJson(); }

 private:
  static void changed();
};

}  // namespace engine
