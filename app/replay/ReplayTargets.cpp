/*
 * After each frame, walks the buttons of the running scenes and prints a click step for each
 * interactable one whose path has not been listed yet. The recorder builds its click targets with
 * the same pathOf(), so listed and recorded paths agree.
 */
#include "app/replay/ReplayTargets.h"

#include <cstdio>
#include <iostream>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"

namespace mechshift::app {

namespace {
// Not owned and shared by all instances; a stream set here must outlive its use.
std::ostream* output = &std::cout;
}

void ReplayTargets::setOutput(std::ostream& out) { output = &out; }

std::string ReplayTargets::pathOf(const engine::Object& object) {
  std::string path = object.name();
  // Climbs from the object to its root, putting each parent's name in front.
  for (const engine::Object* up = object.parent(); up; up = up->parent()) path = up->name() + "/" + path;
  return path;
}

void ReplayTargets::endFrame() {
  for (engine::Scene* scene : engine::Engine::current().scenes().runningScenes()) {
    for (std::size_t i = 0; i < scene->rootCount(); ++i) {
      for (engine::Button* button : scene->root(i).getComponentsInChildren<engine::Button>()) {
        // Tested before the path is remembered, so a button that becomes interactable later is
        // still listed then.
        if (!button->interactable()) continue;
        std::string path = pathOf(button->object());
        if (!listed_.insert(path).second) continue;
        char time[32];
        // Built during this frame, after its replay steps: a step can click it from the next frame on.
        std::snprintf(time, sizeof time, "%.2f", engine::Time::unscaledTime() + engine::Time::unscaledDeltaTime());
        *output << time << " click " << path << '\n';
      }
    }
  }
  output->flush();
}

}  // namespace mechshift::app
