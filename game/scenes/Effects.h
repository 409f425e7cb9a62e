#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/render/ParticleEmitter.h"

namespace engine {
class Object;
}

namespace mechshift::effects {

// The game's particle looks.
engine::ParticleSettings muzzleFlash(glm::vec4 colour = {1.0f, 0.85f, 0.4f, 1.0f});
engine::ParticleSettings trail(glm::vec4 colour, float size = 0.3f);
engine::ParticleSettings fireball(float scale = 1.0f);
engine::ParticleSettings smoke(float scale = 1.0f);
// What keeps coming off a wreck for as long as its effect is on.
engine::ParticleSettings flames();
engine::ParticleSettings smokePlume();
engine::ParticleSettings exhaust(float size = 0.5f);
engine::ParticleSettings sparkles();
engine::ParticleSettings splash();
// What comes off the water under a form skimming it, for as long as it does.
engine::ParticleSettings spray();

// A child of `parent` at `local` that emits with these settings; emitters point along the child's +Y
// unless the settings say otherwise.
engine::Object& add(engine::Object& parent, const std::string& name, const engine::ParticleSettings& settings,
                    glm::vec3 local = glm::vec3(0.0f));

// A flash where a shot is fired and a trail behind it, on a projectile template.
void onProjectile(engine::Object& shot, glm::vec4 colour, float size = 0.3f);
// A splash that shows when `impact` (a shot's hit, a blast) happens on water.
void onWater(engine::Object& impact, float scale = 1.0f);
// An explosion (fire ball, smoke) followed by a burning wreck's flames and smoke, under an effect
// object that is switched on when the thing blows up.
void onExplosion(engine::Object& effect, float scale = 1.0f, bool keepsBurning = true);

}  // namespace mechshift::effects
