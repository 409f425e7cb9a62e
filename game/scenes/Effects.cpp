/*
 * Builds particle effects in two layers: functions that fill in the settings for one look, and
 * helpers that hang emitters with those settings on an object as named children. A look is either
 * a burst thrown off at once or a steady stream given by a rate, and each one fades to zero alpha,
 * so particles do not vanish abruptly. The helpers at the end combine looks for a shot, a hit on
 * water and an explosion.
 */
#include "game/scenes/Effects.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/scenes/Water.h"

namespace mechshift::effects {

using engine::ParticleSettings;

// The passed colour is only the start: whatever it is, the flash ends in the same orange.
ParticleSettings muzzleFlash(glm::vec4 colour) {
  ParticleSettings s;
  s.burst = 14;
  s.minLifetime = 0.06f;
  s.maxLifetime = 0.14f;
  s.minSpeed = 2.0f;
  s.maxSpeed = 6.0f;
  s.direction = {0.0f, 0.0f, 1.0f};
  s.spread = 0.45f;
  s.startSize = 0.7f;
  s.endSize = 0.15f;
  s.startColour = colour;
  s.endColour = {1.0f, 0.3f, 0.05f, 0.0f};
  return s;
}

// At 70 particles a second, each living 0.15 to 0.3 seconds, about 10 to 21 are alive at once.
ParticleSettings trail(glm::vec4 colour, float size) {
  ParticleSettings s;
  s.rate = 70.0f;
  s.minLifetime = 0.15f;
  s.maxLifetime = 0.3f;
  s.minSpeed = 0.0f;
  s.maxSpeed = 0.4f;
  s.spread = 1.0f;
  s.startSize = size;
  s.endSize = size * 0.2f;
  s.startColour = colour;
  // Fades towards 60% of the trail's own colour, so the hue holds while it darkens.
  s.endColour = glm::vec4(glm::vec3(colour) * 0.6f, 0.0f);
  return s;
}

// Scale stretches speed, radius and size but not lifetime, lift or drag, so a bigger ball lasts
// just as long. At 1.3 the particles grow from 3.12 to 5.85.
ParticleSettings fireball(float scale) {
  ParticleSettings s;
  s.burst = 70;
  s.duration = 0.0f;
  s.minLifetime = 0.35f;
  s.maxLifetime = 0.9f;
  s.minSpeed = 3.0f * scale;
  s.maxSpeed = 11.0f * scale;
  s.spread = 1.0f;
  s.radius = 0.6f * scale;
  // Upward, unlike the pull in splash: the hot particles rise.
  s.gravity = {0.0f, 3.0f, 0.0f};
  s.drag = 2.5f;
  s.startSize = 2.4f * scale;
  s.endSize = 4.5f * scale;
  // Many overlap, so each adds only part of its light: the ball glows orange rather than washing out.
  s.startColour = {1.0f, 0.62f, 0.2f, 0.45f};
  s.endColour = {0.8f, 0.12f, 0.02f, 0.0f};
  return s;
}

ParticleSettings smoke(float scale) {
  ParticleSettings s;
  s.burst = 28;
  s.duration = 0.0f;
  s.minLifetime = 1.5f;
  s.maxLifetime = 3.0f;
  s.minSpeed = 1.0f * scale;
  s.maxSpeed = 3.5f * scale;
  s.spread = 1.0f;
  s.radius = 0.8f * scale;
  s.gravity = {0.0f, 1.5f, 0.0f};
  s.drag = 0.8f;
  s.startSize = 2.0f * scale;
  s.endSize = 6.0f * scale;
  s.startColour = {0.18f, 0.17f, 0.16f, 0.75f};
  s.endColour = {0.35f, 0.34f, 0.33f, 0.0f};
  // Added light can only brighten, and dark smoke has to darken what lies behind it.
  s.additive = false;
  return s;
}

// At 28 a second, each living 0.3 to 0.7 seconds, about 8 to 20 burn at once.
ParticleSettings flames() {
  ParticleSettings s;
  s.rate = 28.0f;
  s.minLifetime = 0.3f;
  s.maxLifetime = 0.7f;
  s.minSpeed = 1.0f;
  s.maxSpeed = 2.5f;
  s.spread = 0.25f;
  s.radius = 0.7f;
  s.startSize = 1.0f;
  s.endSize = 0.3f;
  s.startColour = {1.0f, 0.7f, 0.25f, 0.9f};
  s.endColour = {0.9f, 0.15f, 0.02f, 0.0f};
  return s;
}

ParticleSettings smokePlume() {
  ParticleSettings s;
  s.rate = 7.0f;
  s.minLifetime = 2.5f;
  s.maxLifetime = 4.0f;
  s.minSpeed = 1.5f;
  s.maxSpeed = 2.5f;
  s.spread = 0.2f;
  s.radius = 0.5f;
  // The sideways part is twice the lift, which bends the plume as wind would.
  s.gravity = {0.6f, 0.3f, 0.0f};
  s.startSize = 1.2f;
  s.endSize = 5.0f;
  s.startColour = {0.12f, 0.12f, 0.12f, 0.6f};
  s.endColour = {0.3f, 0.3f, 0.3f, 0.0f};
  s.additive = false;
  return s;
}

ParticleSettings exhaust(float size) {
  ParticleSettings s;
  s.rate = 60.0f;
  s.minLifetime = 0.12f;
  s.maxLifetime = 0.25f;
  s.minSpeed = 5.0f;
  s.maxSpeed = 9.0f;
  s.direction = {0.0f, 0.0f, -1.0f};
  s.spread = 0.06f;
  s.startSize = size;
  s.endSize = size * 0.3f;
  s.startColour = {1.0f, 0.75f, 0.35f, 0.9f};
  s.endColour = {0.8f, 0.2f, 0.05f, 0.0f};
  return s;
}

ParticleSettings sparkles() {
  ParticleSettings s;
  s.burst = 140;
  s.duration = 0.0f;
  s.minLifetime = 0.5f;
  s.maxLifetime = 1.2f;
  s.minSpeed = 3.0f;
  s.maxSpeed = 9.0f;
  s.spread = 1.0f;
  s.radius = 1.0f;
  s.drag = 1.5f;
  s.startSize = 0.6f;
  s.endSize = 0.1f;
  s.startColour = {0.6f, 0.95f, 1.0f, 1.0f};
  s.endColour = {0.3f, 0.5f, 1.0f, 0.0f};
  return s;
}

ParticleSettings splash() {
  ParticleSettings s;
  s.burst = 40;
  s.duration = 0.0f;
  s.minLifetime = 0.5f;
  s.maxLifetime = 0.9f;
  s.minSpeed = 3.0f;
  s.maxSpeed = 6.0f;
  s.spread = 0.35f;
  s.gravity = {0.0f, -9.8f, 0.0f};
  s.startSize = 0.35f;
  s.endSize = 0.1f;
  s.startColour = {0.85f, 0.92f, 1.0f, 0.9f};
  s.endColour = {0.7f, 0.85f, 1.0f, 0.0f};
  s.additive = false;
  return s;
}

// Starts from the splash look to keep its fall and its blending, then turns the single burst into
// a stream: no burst, a rate, and a duration of -1 in place of 0. A change to splash that is not
// overridden here changes the spray too.
ParticleSettings spray() {
  ParticleSettings s = splash();
  s.burst = 0;
  s.rate = 160.0f;
  s.duration = -1.0f;
  s.minLifetime = 0.5f;
  s.maxLifetime = 1.0f;
  s.minSpeed = 2.5f;
  s.maxSpeed = 5.5f;
  s.spread = 0.45f;
  s.radius = 1.2f;
  s.drag = 0.6f;
  s.startSize = 0.7f;
  s.endSize = 1.6f;
  s.startColour = {0.92f, 0.96f, 1.0f, 0.85f};
  s.endColour = {0.85f, 0.92f, 1.0f, 0.0f};
  return s;
}

// The child is returned so that a caller can go on working with it, as onWater does to switch it
// off.
engine::Object& add(engine::Object& parent, const std::string& name, const ParticleSettings& settings, glm::vec3 local) {
  engine::Object& o = parent.scene().createObject(name, &parent);
  o.transform().setLocalPosition(local);
  o.addComponent<engine::ParticleEmitter>(settings);
  return o;
}

void onProjectile(engine::Object& shot, glm::vec4 colour, float size) {
  add(shot, "Flash", muzzleFlash(colour));
  add(shot, "Trail", trail(colour, size));
}

void onWater(engine::Object& impact, float scale) {
  ParticleSettings s = splash();
  // Cut to a whole number: a scale of 0.5 gives 20 drops, and one under 0.025 gives none.
  s.burst = static_cast<int>(40.0f * scale);
  s.minSpeed *= scale;
  s.maxSpeed *= scale;
  s.startSize *= scale;
  engine::Object& splashes = add(impact, "Splash", s);
  // Starts switched off, so a hit away from water shows no splash.
  splashes.setActive(false);
  impact.addComponent<SplashOnWater>();
}

void onExplosion(engine::Object& effect, float scale, bool keepsBurning) {
  add(effect, "Fireball", fireball(scale));
  add(effect, "Smoke", smoke(scale));
  if (!keepsBurning) return;
  add(effect, "Flames", flames());
  // Raised half a unit, so the smoke starts above the base of the flames.
  add(effect, "SmokePlume", smokePlume(), {0.0f, 0.5f, 0.0f});
}

}  // namespace mechshift::effects
