#include "engine/platform/Prefs.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/PreferenceSystem.h"

namespace engine {

namespace {

std::unique_ptr<PreferenceStore>& current() {
  static std::unique_ptr<PreferenceStore> store = std::make_unique<PreferenceStore>();
  return store;
}

// A run starts from an empty store in memory until it opens its data directory's.
const ProcessState::Registration kReset{[] { Prefs::close(); }};

}  // namespace

PreferenceStore& Prefs::store() { return *current(); }

bool Prefs::open(const std::filesystem::path& directory) {
  close();
  if (!DataDirectory::prepare(directory)) return false;
  auto opened = PreferenceStore::open(directory);
  if (!opened) return false;
  current() = std::move(opened);
  return true;
}

bool Prefs::open() { return open(DataDirectory::path()); }

void Prefs::close() {
  auto& store = current();
  store->save();
  store = std::make_unique<PreferenceStore>();
}

void Prefs::changed() {
  // Looking the system up costs a hash probe; doing it on every change keeps the end-of-frame save
  // working whichever engine is current.
  if (Engine::exists()) Engine::current().system<PreferenceSystem>();
}

void Prefs::setInt(std::string_view key, int value) {
  store().setInt(key, value);
  changed();
}

void Prefs::setFloat(std::string_view key, float value) {
  store().setFloat(key, value);
  changed();
}

void Prefs::setString(std::string_view key, std::string_view value) {
  store().setString(key, value);
  changed();
}

void Prefs::deleteKey(std::string_view key) {
  store().deleteKey(key);
  changed();
}

void Prefs::deleteAll() {
  store().deleteAll();
  changed();
}

}  // namespace engine
