#include "engine/nav/NavigationSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/Fnv1a.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/SceneNavGeometry.h"

namespace engine {

NavigationSystem::NavigationSystem() {
  SceneManager& scenes = Engine::current().scenes();
  loadListener_ = scenes.addLoadedListener([this](const Scene&) { invalidate(); });
  unloadListener_ = scenes.addUnloadedListener([this](const Scene&) { invalidate(); });
}

NavigationSystem::~NavigationSystem() {
  if (!Engine::exists()) return;
  SceneManager& scenes = Engine::current().scenes();
  scenes.removeListener(loadListener_);
  scenes.removeListener(unloadListener_);
}

bool NavigationSystem::setBuildSettings(const NavMeshBuildSettings& settings) {
  if (!settings.valid()) {
    Log::warning("Navigation: rejected invalid build settings");
    return false;
  }
  settings_ = settings;
  invalidate();
  return true;
}

void NavigationSystem::setCacheDirectory(std::optional<std::filesystem::path> directory) {
  if (directory)
    diskCache_.emplace(std::move(*directory));
  else
    diskCache_.reset();
}

const std::shared_ptr<NavMeshData>& NavigationSystem::navMesh() {
  if (!current_) current_ = meshFor(SceneNavGeometry::collect(Engine::current().scenes().activeScene()));
  return current_;
}

std::shared_ptr<NavMeshData> NavigationSystem::meshFor(const NavMeshGeometry& geometry) {
  Fnv1a key;
  key.addInt(static_cast<std::int64_t>(geometry.hash()));
  key.addInt(static_cast<std::int64_t>(settings_.hash()));
  auto hit = std::find_if(cache_.begin(), cache_.end(), [&](const auto& e) { return e.first == key.value(); });
  if (hit != cache_.end()) {
    ++cacheHits_;
    cache_.splice(cache_.begin(), cache_, hit);
    return cache_.front().second;
  }
  std::shared_ptr<NavMeshData> mesh = diskCache_ ? diskCache_->load(key.value(), settings_) : nullptr;
  if (mesh) {
    ++diskLoads_;
  } else {
    mesh = NavMeshBuilder(settings_).build(geometry);
    if (mesh) {
      if (diskCache_ && !geometry.empty()) diskCache_->store(key.value(), *mesh);
    } else {
      // Settings were checked on the way in, so this is memory running out: queries find nothing.
      mesh = NavMeshBuilder(NavMeshBuildSettings{}).build(NavMeshGeometry{});
    }
    ++builds_;
  }
  cache_.emplace_front(key.value(), mesh);
  if (cache_.size() > kCacheSize) cache_.pop_back();
  return mesh;
}

void NavigationSystem::addAgent(NavMeshAgent& agent) { agents_.add(agent); }

void NavigationSystem::removeAgent(NavMeshAgent& agent) { agents_.remove(agent); }

void NavigationSystem::afterUpdate() {
  const float dt = Engine::current().clock().deltaTime;
  // An agent enabled during the pass joins at the end and moves from the next frame on. Nothing in a pass
  // changes the mesh; it is asked for at the first agent, so a scene without agents builds none.
  const std::shared_ptr<NavMeshData>* mesh = nullptr;
  agents_.visitAll(NavMeshAgent::kHotLines, [this, dt, &mesh](NavMeshAgent& agent) {
    if (!mesh) mesh = &navMesh();
    agent.step(dt, *mesh);
  });
}

}  // namespace engine
