#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

// A background scene load. The scene is built when it is activated; until then `progress` runs up to 0.9
// and stays there while activation is not allowed.
class AsyncLoad {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;
  const std::string& sceneName() const { return sceneName_; }

 private:
  friend class SceneManager;
  std::string sceneName_;
  double elapsed_ = 0.0;
  float progress_ = 0.0f;
  bool done_ = false;
};

// Registry of the game's scenes and the active scene. Loads requested during a frame are carried out
// at the start of the next one; the latest request wins.
class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;
  using Listener = std::function<void(const Scene&)>;

  SceneManager();
  ~SceneManager();

  void registerScene(std::string name, int buildIndex, Builder builder);
  bool hasScene(std::string_view name) const;
  int buildIndexOf(std::string_view name) const;
  std::size_t sceneCount() const { return registry_.size(); }

  void loadScene(std::string_view name);
  void loadScene(int buildIndex);
  std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);
  // Loads at once, outside the frame loop: for start-up and tests.
  Scene& loadSceneNow(std::string_view name);
  // A running scene built by the caller, replacing the active one at once: for tests.
  Scene& createScene(std::string name, const Builder& build = {});

  // How long, in real seconds, a background load takes before it can activate (0: ready next frame).
  void setAsyncLoadSeconds(double seconds) { asyncLoadSeconds_ = seconds; }

  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return *persistent_; }
  // The active scene, then the persistent one.
  std::vector<Scene*> runningScenes();

  int addLoadedListener(Listener listener);
  int addUnloadedListener(Listener listener);
  void removeListener(int id);

  // Called by the frame loop: carries out a requested load.
  void processRequests(float realStep);
  // Unloads everything (engine shutdown).
  void shutdown();

 private:
  struct Entry {
    std::string name;
    int buildIndex;
    Builder builder;
  };
  struct ListenerEntry {
    int id;
    bool loaded;
    Listener call;
  };

  const Entry* entryByName(std::string_view name) const;
  const Entry* entryByIndex(int buildIndex) const;
  void switchTo(const Entry& entry);
  void replaceActive(std::unique_ptr<Scene> next, const Builder& build);
  void notify(bool loaded, const Scene& scene);

  std::vector<Entry> registry_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::optional<std::string> requested_;
  std::shared_ptr<AsyncLoad> async_;
  double asyncLoadSeconds_ = 0.0;
  std::vector<ListenerEntry> listeners_;
  int lastListenerId_ = 0;
};

}  // namespace engine
