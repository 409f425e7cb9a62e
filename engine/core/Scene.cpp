/*
 * Creates objects and hands them to a parent or to the scene's own root list, and finds them by
 * path. Objects live on the heap, so passing ownership on leaves references to them valid.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Object.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex, Kind kind) : name_(std::move(name)), buildIndex_(buildIndex), kind_(kind) {}

Scene::~Scene() = default;

Object& Scene::createObject(std::string name, Object* parent) {
  auto object = std::make_unique<Object>(std::move(name), *this);
  Object& ref = *object;
  if (parent)
    parent->adoptChild(std::move(object));
  else
    roots_.add(std::move(object));
  return ref;
}

Object* Scene::find(std::string_view path) const {
  std::string_view head = path.substr(0, path.find('/'));
  std::string_view rest = head.size() < path.size() ? path.substr(head.size() + 1) : std::string_view{};
  // Root names may repeat: for "a/b", a root "a" without a "b" is passed over and the next "a" is
  // tried.
  for (Object& r : roots_) {
    if (r.name() != head) continue;
    if (rest.empty()) return &r;
    if (Object* found = r.find(rest)) return found;
  }
  return nullptr;
}

std::unique_ptr<Object> Scene::detachRoot(Object& object) { return roots_.take(object); }

void Scene::adoptRoot(std::unique_ptr<Object> object) { roots_.add(std::move(object)); }

}  // namespace engine
