/*
 * Looks the settings component up among the engine's stored objects on each call; nothing is
 * cached here.
 */
#include "game/sound/GameSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace mechshift {

engine::Handle<GameSettings> GameSettings::load() {
  engine::Object* stored = engine::Engine::current().templates().find(kResourceName);
  return stored ? stored->getComponent<GameSettings>() : nullptr;
}

}  // namespace mechshift
