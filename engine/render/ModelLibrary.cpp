/*
 * Finds a model by name, loads it once and hands the same shared copy to every later caller. get()
 * looks in memory first, then takes the player's file straight from ModelLoader, or the game's own
 * through loadContent() and the optional disk cache. One mutex guards both the map of models and
 * the disk cache setting.
 */
#include "engine/render/ModelLibrary.h"

#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Paths.h"
#include "engine/render/ModelCache.h"
#include "engine/render/ModelLoader.h"

namespace engine {

namespace {
// get() holds this through the whole load, so two threads asking for one name parse it once and
// the second waits.
std::mutex& lock() {
  static std::mutex m;
  return m;
}
std::optional<ModelCache>& diskCache() {
  static std::optional<ModelCache> cache;
  return cache;
}
// A new run (or test) names its own data directory before it keeps anything there.
const ProcessState::Registration kReset{[] { diskCache().reset(); }};

// The game's own model from the disk cache, or parsed from its file (and kept for the next start).
std::shared_ptr<Model> loadContent(const std::filesystem::path& file, std::string* why) {
  const std::optional<ModelCache>& disk = diskCache();
  // One key serves both the lookup and the store. Without a disk cache or a key, both are skipped
  // and the file is parsed.
  const std::optional<std::uint64_t> key = disk ? ModelCache::keyFor(file) : std::nullopt;
  if (key)
    if (std::shared_ptr<Model> kept = disk->load(*key)) return kept;
  std::shared_ptr<Model> loaded = ModelLoader::load(file, why);
  if (loaded && key) disk->store(*key, *loaded);
  return loaded;
}
}  // namespace

void ModelLibrary::setCacheDirectory(std::optional<std::filesystem::path> directory) {
  std::lock_guard guard(lock());
  if (directory)
    diskCache().emplace(std::move(*directory));
  else
    diskCache().reset();
}

std::map<std::string, std::shared_ptr<const Model>, std::less<>>& ModelLibrary::cache() {
  static std::map<std::string, std::shared_ptr<const Model>, std::less<>> models;
  return models;
}

std::filesystem::path ModelLibrary::userFile(std::string_view name) {
  return DataDirectory::path() / "models" / (std::string(name) + ".gltf");
}

std::filesystem::path ModelLibrary::contentFile(std::string_view name) {
  return Paths::content() / "models" / (std::string(name) + ".gltf");
}

std::shared_ptr<const Model> ModelLibrary::get(std::string_view name) {
  std::lock_guard guard(lock());
  auto& models = cache();
  if (auto it = models.find(name); it != models.end()) return it->second;

  std::filesystem::path file = userFile(name);
  std::error_code ec;
  // With an error code exists() does not throw; if the check fails it gives false and the game's
  // own file is used.
  const bool own = !std::filesystem::exists(file, ec);
  if (own) file = contentFile(name);
  std::string why;
  std::shared_ptr<Model> loaded = own ? loadContent(file, &why) : ModelLoader::load(file, &why);
  std::shared_ptr<const Model> model;
  if (loaded) {
    // The name is set while the model is still writable; neither the loader nor the disk cache
    // fills it in.
    loaded->name = std::string(name);
    model = std::move(loaded);
  } else {
    Log::error("Model " + std::string(name) + " cannot be loaded from " + file.string() + " (" + why +
               "); a stand-in is shown");
    model = Model::makeStandIn(std::string(name));
  }
  models.emplace(std::string(name), model);
  return model;
}

void ModelLibrary::clear() {
  // Objects that hold a model keep it alive; only later get() calls load afresh.
  std::lock_guard guard(lock());
  cache().clear();
}

}  // namespace engine
