/*
 * Keeps a registry of scene builders and swaps the active scene, either at once or when
 * processRequests picks up a stored request. Every swap ends in replaceActive, which tears down
 * the old scene, builds and activates the new one, and tells the listeners on both sides. The
 * persistent scene is left alone by swaps and emptied only at shutdown.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

namespace {
// Goes from the last root to the first and reads the count afresh each time, so roots added by a
// dying object are destroyed too.
void destroyRoots(Scene& scene) {
  while (scene.rootCount() > 0) Engine::current().lifecycle().destroyNow(scene.root(scene.rootCount() - 1));
}
}  // namespace

SceneManager::SceneManager()
    : active_(std::make_unique<Scene>("Untitled", -1, Scene::Kind::Regular)),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1, Scene::Kind::Persistent)) {
  // Neither scene goes through activateScene here, so both are marked as running directly.
  active_->running_ = true;
  persistent_->running_ = true;
}

SceneManager::~SceneManager() = default;

void SceneManager::registerScene(std::string name, int buildIndex, Builder builder) {
  // Keeps names and indices unique, so one call can drop two entries: with A at 1 and B at 2,
  // registering A at 2 removes both.
  std::erase_if(registry_, [&](const Entry& e) { return e.name == name || e.buildIndex == buildIndex; });
  registry_.push_back({std::move(name), buildIndex, std::move(builder)});
}

const SceneManager::Entry* SceneManager::entryByName(std::string_view name) const {
  auto it = std::find_if(registry_.begin(), registry_.end(), [&](const Entry& e) { return e.name == name; });
  return it == registry_.end() ? nullptr : &*it;
}

const SceneManager::Entry* SceneManager::entryByIndex(int buildIndex) const {
  auto it = std::find_if(registry_.begin(), registry_.end(), [&](const Entry& e) { return e.buildIndex == buildIndex; });
  return it == registry_.end() ? nullptr : &*it;
}

bool SceneManager::hasScene(std::string_view name) const { return entryByName(name) != nullptr; }

int SceneManager::buildIndexOf(std::string_view name) const {
  const Entry* e = entryByName(name);
  return e ? e->buildIndex : -1;
}

void SceneManager::loadScene(std::string_view name) {
  if (!entryByName(name)) {
    Log::error("Scene '" + std::string(name) + "' couldn't be loaded because it is not registered");
    return;
  }
  // Only the name is kept, as an entry's address may change before the request is carried out;
  // processRequests looks it up again.
  requested_ = std::string(name);
}

void SceneManager::loadScene(int buildIndex) {
  const Entry* e = entryByIndex(buildIndex);
  if (!e) {
    Log::error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded because it is not registered");
    return;
  }
  requested_ = e->name;
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(std::string_view name) {
  auto load = std::make_shared<AsyncLoad>();
  load->sceneName_ = std::string(name);
  if (!entryByName(name)) {
    Log::error("Scene '" + std::string(name) + "' couldn't be loaded because it is not registered");
    return load;
  }
  // Replaces a load still pending, whose handle then stops advancing.
  async_ = load;
  return load;
}

Scene& SceneManager::loadSceneNow(std::string_view name) {
  const Entry* e = entryByName(name);
  if (!e) {
    Log::error("Scene '" + std::string(name) + "' couldn't be loaded because it is not registered");
    return *active_;
  }
  switchTo(*e);
  return *active_;
}

Scene& SceneManager::createScene(std::string name, const Builder& build) {
  replaceActive(std::make_unique<Scene>(std::move(name), -1, Scene::Kind::Regular), build);
  return *active_;
}

std::vector<Scene*> SceneManager::runningScenes() { return {active_.get(), persistent_.get()}; }

int SceneManager::addLoadedListener(Listener listener) {
  // Both kinds of listener draw ids from one counter, so removeListener needs only the id. Ids
  // start at 1.
  listeners_.push_back({++lastListenerId_, true, std::move(listener)});
  return lastListenerId_;
}

int SceneManager::addUnloadedListener(Listener listener) {
  listeners_.push_back({++lastListenerId_, false, std::move(listener)});
  return lastListenerId_;
}

void SceneManager::removeListener(int id) {
  std::erase_if(listeners_, [id](const ListenerEntry& l) { return l.id == id; });
}

void SceneManager::notify(bool loaded, const Scene& scene) {
  // A copy lets listeners add or remove listeners while being called; such changes take effect
  // from the next notification.
  auto snapshot = listeners_;
  for (auto& l : snapshot)
    if (l.loaded == loaded) l.call(scene);
}

void SceneManager::processRequests(float realStep) {
  // A direct request goes first and ends the call, so a background load gains no time in that
  // frame.
  if (requested_) {
    std::string name = std::move(*requested_);
    // Cleared before the switch, so that a load requested by the new scene's builder or a listener
    // is kept for the next call.
    requested_.reset();
    if (const Entry* e = entryByName(name)) switchTo(*e);
    return;
  }
  if (!async_) return;
  AsyncLoad& load = *async_;
  load.elapsed_ += realStep;
  bool ready = load.elapsed_ >= asyncLoadSeconds_;
  // A duration of 0 is ready at once and never reaches the division. With 2 seconds set and 1
  // elapsed, progress is 0.45.
  load.progress_ = ready ? 0.9f : static_cast<float>(0.9 * load.elapsed_ / asyncLoadSeconds_);
  if (!ready || !load.allowSceneActivation) return;
  // Emptying async_ first leaves room for a load started during the switch, while the local
  // pointer keeps this one alive to be marked done afterwards.
  auto finished = std::move(async_);
  if (const Entry* e = entryByName(finished->sceneName_)) switchTo(*e);
  finished->progress_ = 1.0f;
  finished->done_ = true;
}

void SceneManager::switchTo(const Entry& entry) {
  // Copy: a builder may register scenes and so move the registry.
  Builder builder = entry.builder;
  replaceActive(std::make_unique<Scene>(entry.name, entry.buildIndex, Scene::Kind::Regular), builder);
}

// The order matters: unload listeners still see the old scene's objects, and those objects die
// while their scene is still the active one. The new scene becomes active before its builder runs,
// and load listeners hear of it only once it is built and activated.
void SceneManager::replaceActive(std::unique_ptr<Scene> next, const Builder& build) {
  notify(false, *active_);
  destroyRoots(*active_);
  active_ = std::move(next);
  if (build) build(*active_);
  Engine::current().lifecycle().activateScene(*active_);
  notify(true, *active_);
}

void SceneManager::shutdown() {
  // Pending loads are dropped before any object is destroyed. Unload listeners are not called
  // here.
  async_.reset();
  requested_.reset();
  destroyRoots(*active_);
  destroyRoots(*persistent_);
}

}  // namespace engine
