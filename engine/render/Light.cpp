/*
 * Enabling a light adds it to the current engine's RenderWorld; disabling it takes it out.
 */
#include "engine/render/Light.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderWorld.h"

namespace engine {

void Light::onEnable() { Engine::current().system<RenderWorld>().add(*this); }

void Light::onDisable() { Engine::current().system<RenderWorld>().remove(*this); }

}  // namespace engine
