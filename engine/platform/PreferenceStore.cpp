/*
 * Serves reads and writes from an in-memory map and notes the key of each real change, so a save
 * hands the database just those keys. Pending work is a set of names plus a clear-first flag;
 * values are looked up when the save runs, so several writes to one key collapse into the last.
 * Without a database nothing is marked and a save succeeds at once.
 */
#include "engine/platform/PreferenceStore.h"

#include <charconv>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/PreferenceDatabase.h"

namespace engine {

namespace {

// The shortest decimal that reads back as the same float, so a report shows 0.1 rather than the
// double nearest to 0.1f.
double reportedFloat(float value) {
  char buffer[32];
  // One byte is held back for the terminator: to_chars writes none and strtod needs it.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
  if (ec != std::errc()) return value;
  *end = '\0';
  return std::strtod(buffer, nullptr);
}

// Keys and strings can come from outside (downloaded names); the report must still be valid JSON, so
// bytes that are not UTF-8 become U+FFFD.
std::string reportedText(const std::string& text) {
  // The replace handler substitutes bad bytes where the default one would throw; parsing the dump
  // back then strips the quotes and escapes it added.
  std::string dumped = nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return nlohmann::json::parse(dumped).get<std::string>();
}

}  // namespace

PreferenceStore::PreferenceStore() = default;

// Needs a non-null database, which open() checks first. Nothing is marked dirty here, because the
// map starts equal to the file.
PreferenceStore::PreferenceStore(std::unique_ptr<PreferenceDatabase> database) : database_(std::move(database)) {
  values_ = database_->takeLoadedValues();
}

std::unique_ptr<PreferenceStore> PreferenceStore::open(const std::filesystem::path& directory) {
  auto database = PreferenceDatabase::open(directory / kFileName);
  if (!database) return nullptr;
  return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(database)));
}

// The body runs before the members are destroyed, so database_ is still open for this last write.
PreferenceStore::~PreferenceStore() {
  // Quietly: a store held in a static may close after the log has gone.
  save(false);
}

// The pointer leads into the map: adding other keys leaves it valid, but deleting this key or
// clearing the store does not.
const PreferenceValue* PreferenceStore::find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

int PreferenceStore::getInt(std::string_view key, int defaultValue) const {
  const PreferenceValue* value = find(key);
  const int* number = value ? std::get_if<int>(value) : nullptr;
  return number ? *number : defaultValue;
}

float PreferenceStore::getFloat(std::string_view key, float defaultValue) const {
  const PreferenceValue* value = find(key);
  const float* number = value ? std::get_if<float>(value) : nullptr;
  return number ? *number : defaultValue;
}

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
  const PreferenceValue* value = find(key);
  const std::string* text = value ? std::get_if<std::string>(value) : nullptr;
  return text ? *text : std::string(defaultValue);
}

void PreferenceStore::set(std::string_view key, PreferenceValue value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    // Variants compare by type first, so replacing int 1 with float 1.0 counts as a change.
    values_.emplace(std::string(key), std::move(value));
  } else if (it->second == value) {
    // Code that writes the same value every frame costs no transaction.
    return;
  } else {
    it->second = std::move(value);
  }
  markDirty(key);
}

void PreferenceStore::deleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  // The key is gone from values_ but marked, which save() turns into a removal.
  markDirty(key);
}

void PreferenceStore::deleteAll() {
  values_.clear();
  // The clear covers earlier marks. Set A, deleteAll, set B is saved as a clear followed by B
  // alone.
  dirty_.clear();
  clearAll_ = database_ != nullptr;
}

void PreferenceStore::markDirty(std::string_view key) {
  if (!database_) return;
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

bool PreferenceStore::save() { return save(true); }

bool PreferenceStore::save(bool report) {
  if (!database_ || !hasUnsavedChanges()) return true;
  std::vector<PreferenceDatabase::Change> changes;
  changes.reserve(dirty_.size());
  // Each change borrows its key from dirty_ and its value from values_, so neither may be modified
  // until write() returns. A deleted key gets a null value here.
  for (const std::string& key : dirty_) changes.push_back({key, find(key)});
  std::string error;
  if (!database_->write(clearAll_, changes, error)) {
    if (report && !failing_) Log::error("Could not save preferences to " + file().string() + ": " + error);
    failing_ = true;
    return false;
  }
  if (report && failing_) Log::warning("Preferences saved to " + file().string() + " again");
  failing_ = false;
  dirty_.clear();
  clearAll_ = false;
  return true;
}

std::filesystem::path PreferenceStore::file() const { return database_ ? database_->file() : std::filesystem::path(); }

std::vector<std::string> PreferenceStore::keys() const {
  std::vector<std::string> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) out.push_back(key);
  return out;
}

nlohmann::json PreferenceStore::toJson() const {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, value] : values_) {
    nlohmann::json& slot = out[reportedText(key)];
    if (const int* number = std::get_if<int>(&value)) {
      slot = *number;
    } else if (const float* real = std::get_if<float>(&value)) {
      slot = reportedFloat(*real);
    } else {
      slot = reportedText(std::get<std::string>(value));
    }
  }
  return out;
}

}  // namespace engine
