/*
 * Collects canvases as they wake and hands back the outermost ones in hierarchy order. Entries are
 * handles, so a canvas that is gone reads as null and is dropped at the next query. Each query
 * filters the list, gives every canvas that remains a position key and sorts by it.
 */
#include "engine/ui/CanvasRegistry.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

// Where a depth-first walk meets the object: its scene's place among the running ones, then each
// ancestor's place among its siblings from the root down.
std::vector<std::size_t> walkPosition(const Object& object, std::size_t sceneIndex) {
  // Filled from the object up to its root and then reversed. Sibling order 2 under a root of order
  // 1 in scene 0 is pushed as 2, 1, 0 and returned as {0, 1, 2}.
  std::vector<std::size_t> position;
  for (const Object* o = &object; o; o = o->parent()) position.push_back(o->siblingOrder());
  position.push_back(sceneIndex);
  std::reverse(position.begin(), position.end());
  return position;
}

}  // namespace

CanvasRegistry& CanvasRegistry::get() { return Engine::current().system<CanvasRegistry>(); }

void CanvasRegistry::add(Canvas& canvas) { canvases_.emplace_back(canvas); }

std::vector<Canvas*> CanvasRegistry::outermost() {
  // Must run before the loop below, which uses each handle without a null check.
  std::erase_if(canvases_, [](const Handle<Canvas>& canvas) { return !canvas; });
  const std::vector<Scene*> running = Engine::current().scenes().runningScenes();
  std::vector<std::pair<std::vector<std::size_t>, Canvas*>> found;
  for (const Handle<Canvas>& handle : canvases_) {
    Canvas* canvas = handle.get();
    const Object& object = canvas->object();
    if (!object.activeInHierarchy() || Canvas::anyAbove(object)) continue;
    auto scene = std::find(running.begin(), running.end(), &object.scene());
    if (scene == running.end()) continue;
    found.emplace_back(walkPosition(object, static_cast<std::size_t>(scene - running.begin())), canvas);
  }
  // Vectors compare element by element, so the scene decides first, then the root, then each level
  // down: {0, 1, 2} comes before {0, 2}.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Canvas*> out;
  out.reserve(found.size());
  for (auto& [position, canvas] : found) out.push_back(canvas);
  return out;
}

}  // namespace engine
