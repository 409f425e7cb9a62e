/*
 * Supplies the tag lookups and the scene order for the header's tree walk, whose visitor returns
 * true to stop.
 */
#include "engine/core/Find.h"

#include "engine/core/Engine.h"

namespace engine {

std::array<Scene*, 2> Find::runningScenes() {
  SceneManager& scenes = Engine::current().scenes();
  // This order decides the result of single lookups: a match in the active scene wins over one in
  // the persistent scene.
  return {&scenes.activeScene(), &scenes.persistentScene()};
}

Object* Find::withTag(std::string_view tag) {
  Object* found = nullptr;
  visit(false, [&](Object& o) {
    if (o.compareTag(tag)) found = &o;
    return found != nullptr;
  });
  return found;
}

std::vector<Object*> Find::allWithTag(std::string_view tag) {
  std::vector<Object*> out;
  allWithTag(tag, out);
  return out;
}

void Find::allWithTag(std::string_view tag, std::vector<Object*>& out) {
  out.clear();
  visit(false, [&](Object& o) {
    if (o.compareTag(tag)) out.push_back(&o);
    return false;
  });
}

}  // namespace engine
