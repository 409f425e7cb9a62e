/*
 * Folds the running scenes, the game manager and the preferences into one 64-bit number. of() has
 * the models posed first, then passes a single hasher depth first through each scene's roots. The
 * order of the calls is part of the result, so moving or adding a value gives different hashes for
 * the same state.
 */
#include "app/session/StateHash.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/platform/Prefs.h"
#include "engine/render/ModelPoses.h"
#include "game/levelplay/GameManager.h"
#include "game/player/HealthController.h"

namespace mechshift::app {

namespace {

class Fnv1a {
 public:
  void bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      hash_ ^= p[i];
      hash_ *= 0x100000001b3ull;
    }
  }
  // Hashes the raw bytes, so 0.0f and -0.0f count as different, and a type with padding would
  // bring in stray bytes.
  template <class T>
  void value(T v) {
    bytes(&v, sizeof v);
  }
  // The length goes in first, so "ab" then "c" differs from "a" then "bc".
  void text(std::string_view s) {
    value(s.size());
    bytes(s.data(), s.size());
  }
  void vec(const float* v, int n) {
    for (int i = 0; i < n; ++i) value(v[i]);
  }
  std::uint64_t result() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

void addObject(Fnv1a& h, const engine::Object& object) {
  // Inactive branches are left out whole: what is switched off takes no part in play.
  if (!object.activeSelf()) return;
  h.text(object.name());
  const engine::Transform& t = object.transform();
  glm::vec3 position = t.localPosition(), scale = t.localScale();
  glm::quat rotation = t.localRotation();
  h.vec(&position.x, 3);
  // w goes in by itself because only x, y and z are read as a run from &rotation.x.
  h.value(rotation.w);
  h.vec(&rotation.x, 3);
  h.vec(&scale.x, 3);
  if (const auto* health = object.getComponent<HealthController>()) {
    h.value(health->CurrentHealth);
    h.value(health->isDead);
  }
  // Switched-off children are counted here though they add nothing else, so gaining one still
  // changes the hash.
  h.value(object.childCount());
  for (std::size_t i = 0; i < object.childCount(); ++i) addObject(h, object.child(i));
}

void addGameManager(Fnv1a& h) {
  h.value(GameManager::levelNo);
  h.value(GameManager::levelScore);
  h.value(GameManager::countLevelFail);
  h.value(GameManager::levelUpInProgress);
  h.value(GameManager::levelFailInProgress);
  const GameManager* gm = GameManager::ins.get();
  // Tells a missing manager from one whose counters are all zero.
  h.value(gm != nullptr);
  if (!gm) return;
  for (int counter : {gm->RoboTargetsLeft, gm->CarTargetsLeft, gm->TankTargetsLeft, gm->JetTargetsLeft, gm->C_Player})
    h.value(counter);
  h.value(gm->timeStop);
}

}  // namespace

std::uint64_t StateHash::of(engine::Engine& engine) {
  // Model parts are posed when looked at; this looks at all of them.
  if (auto* poses = engine.findSystem<engine::ModelPoses>()) poses->poseAll();
  Fnv1a h;
  for (engine::Scene* scene : engine.scenes().runningScenes()) {
    h.text(scene->name());
    h.value(scene->rootCount());
    for (std::size_t i = 0; i < scene->rootCount(); ++i) addObject(h, scene->root(i));
  }
  addGameManager(h);
  // The store's JSON lists its keys in order, each with its typed value.
  h.text(engine::Prefs::toJson().dump());
  return h.result();
}

std::string StateHash::text(std::uint64_t hash) {
  // Sixteen digits and the terminating null.
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
  return out;
}

}  // namespace mechshift::app
