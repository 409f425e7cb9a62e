#include "engine/platform/Application.h"

#include "engine/core/Engine.h"

namespace engine {

void Application::quit() {
  if (Engine::exists()) Engine::current().quit();
}

}  // namespace engine
