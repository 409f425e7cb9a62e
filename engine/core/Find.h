#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace engine {

// Whole-game lookups over the running scenes (the active scene, then the persistent one), depth first in
// hierarchy order. Inactive objects are skipped unless asked for, as the game's "find" calls expect.
class Find {
 public:
  static Object* withTag(std::string_view tag);
  static std::vector<Object*> allWithTag(std::string_view tag);
  // The same into a list the caller keeps (emptied first), for lookups made again and again.
  static void allWithTag(std::string_view tag, std::vector<Object*>& out);

  template <class T>
  static T* objectOfType(bool includeInactive = false) {
    T* found = nullptr;
    visit(includeInactive, [&](Object& o) {
      found = o.getComponent<T>();
      return found != nullptr;
    });
    return found;
  }
  template <class T>
  static std::vector<T*> objectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    visit(includeInactive, [&](Object& o) {
      for (T* c : o.getComponents<T>()) out.push_back(c);
      return false;
    });
    return out;
  }

 private:
  // Calls `visitor` on every object until it returns true.
  template <class Visitor>
  static void visit(bool includeInactive, Visitor&& visitor) {
    for (Scene* scene : runningScenes())
      for (std::size_t i = 0; i < scene->rootCount(); ++i)
        if (visitTree(scene->root(i), includeInactive, visitor)) return;
  }
  template <class Visitor>
  static bool visitTree(Object& object, bool includeInactive, Visitor& visitor) {
    if (!includeInactive && !object.activeSelf()) return false;
    if (visitor(object)) return true;
    for (std::size_t i = 0; i < object.childCount(); ++i)
      if (visitTree(object.child(i), includeInactive, visitor)) return true;
    return false;
  }
  // The active scene and the persistent one, in that order; a pair, so that looking up makes no list.
  static std::array<Scene*, 2> runningScenes();
};

}  // namespace engine
