#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

// How an emitter's particles are born, move and fade.
struct ParticleSettings {
  // Particles a second while the emitter is on, and how many come out at once each time it comes on.
  float rate = 0.0f;
  int burst = 0;
  // Seconds of emission after coming on; negative: for as long as it is on.
  float duration = -1.0f;
  float minLifetime = 0.5f;
  float maxLifetime = 1.0f;
  float minSpeed = 1.0f;
  float maxSpeed = 2.0f;
  // Out along the emitter's local direction; spread 0 is a straight line, 1 any way at all.
  glm::vec3 direction{0.0f, 1.0f, 0.0f};
  float spread = 0.3f;
  // Born this far around the emitter at most.
  float radius = 0.0f;
  glm::vec3 gravity{0.0f};
  // Share of its speed a particle loses per second.
  float drag = 0.0f;
  float startSize = 0.3f;
  float endSize = 0.6f;
  glm::vec4 startColour{1.0f};
  glm::vec4 endColour{1.0f, 1.0f, 1.0f, 0.0f};
  // Glowing particles (fire, flashes, exhaust) add light; the others (smoke, dust, spray) cover.
  bool additive = true;
  int maxParticles = 256;
};

struct Particle {
  glm::vec3 position;
  glm::vec3 velocity;
  float age;
  float lifetime;

  float life() const { return lifetime > 0.0f ? age / lifetime : 1.0f; }
};

// Sprays soft round particles in world space from where its object is: muzzle flashes, shot trails,
// explosions, smoke, exhaust. Particles keep flying where they were born when the emitter moves on. The
// emitter has its own dice, so effects never change the game's seeded random sequence.
class ParticleEmitter : public Component {
 public:
  ParticleEmitter() = default;
  explicit ParticleEmitter(ParticleSettings s) : settings(s) {}
  ParticleEmitter(const ParticleEmitter& other) : Component(other), settings(other.settings) {}

  ParticleSettings settings;

  const std::vector<Particle>& particles() const { return particles_; }
  // Adds `count` particles now (within maxParticles).
  void emit(int count);
  // Every emitter on an active, enabled object: what the renderer draws.
  static std::vector<const ParticleEmitter*> active();

  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  float random();

  std::vector<Particle> particles_;
  float sinceOn_ = 0.0f;
  float owed_ = 0.0f;
  std::uint32_t dice_ = 0x9e3779b9u;
};

}  // namespace engine
