#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Handle.h"
#include "engine/core/ListPool.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
std::vector<Handle<ParticleEmitter>>& registry() {
  static std::vector<Handle<ParticleEmitter>> emitters;
  return emitters;
}
// The particle lists of emitters that went off, for the next to come on: effects come and go with every
// shot, and a list taken this way already has its room.
ListPool<Particle>& particleLists() {
  static ListPool<Particle> lists;
  return lists;
}
}  // namespace

std::vector<const ParticleEmitter*> ParticleEmitter::active() {
  std::vector<const ParticleEmitter*> out;
  auto& all = registry();
  std::erase_if(all, [](const Handle<ParticleEmitter>& h) { return !h; });
  for (const auto& h : all) out.push_back(h.get());
  return out;
}

void ParticleEmitter::onEnable() {
  registry().emplace_back(this);
  // Each emitter scatters differently, yet a run always plays its effects out the same way.
  static std::uint32_t emitters = 0;
  dice_ = 0x9e3779b9u ^ (++emitters * 2654435761u);
  sinceOn_ = 0.0f;
  owed_ = 0.0f;
  // Room for as many as can be alive at once (the burst and a lifetime of the rate), taken once rather
  // than doubled up through the first bursts.
  if (particles_.capacity() == 0) particles_ = particleLists().take();
  const int alive = settings.burst + static_cast<int>(std::ceil(settings.rate * settings.maxLifetime)) + 2;
  particles_.reserve(static_cast<std::size_t>(std::clamp(alive, 0, settings.maxParticles)));
  emit(settings.burst);
}

void ParticleEmitter::onDisable() {
  std::erase_if(registry(), [this](const Handle<ParticleEmitter>& h) { return !h || h.get() == this; });
  particleLists().give(std::move(particles_));
}

float ParticleEmitter::random() {
  dice_ ^= dice_ << 13;
  dice_ ^= dice_ >> 17;
  dice_ ^= dice_ << 5;
  return static_cast<float>(dice_ & 0xffffffu) / static_cast<float>(0x1000000u);
}

void ParticleEmitter::emit(int count) {
  const Transform& t = transform();
  glm::vec3 origin = t.position();
  glm::vec3 axis = glm::length(settings.direction) > 0.0f ? glm::normalize(t.rotation() * settings.direction)
                                                          : glm::vec3(0.0f, 1.0f, 0.0f);
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < settings.maxParticles; ++i) {
    // A random way out, pulled towards the axis by how little it may spread.
    glm::vec3 any{random() * 2.0f - 1.0f, random() * 2.0f - 1.0f, random() * 2.0f - 1.0f};
    if (glm::length(any) < 1e-3f) any = axis;
    glm::vec3 way =
        glm::normalize(glm::mix(axis, glm::normalize(any), std::clamp(settings.spread, 0.0f, 1.0f)) + axis * 1e-4f);
    float speed = glm::mix(settings.minSpeed, settings.maxSpeed, random());
    glm::vec3 offset = settings.radius > 0.0f ? glm::normalize(any) * settings.radius * random() : glm::vec3(0.0f);
    particles_.push_back(
        {origin + offset, way * speed, 0.0f, glm::mix(settings.minLifetime, settings.maxLifetime, random())});
  }
}

void ParticleEmitter::update() {
  float dt = Time::deltaTime();
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += settings.gravity * dt;
    p.velocity *= std::max(0.0f, 1.0f - settings.drag * dt);
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  sinceOn_ += dt;
  if (settings.rate > 0.0f && (settings.duration < 0.0f || sinceOn_ <= settings.duration)) {
    owed_ += settings.rate * dt;
    int now = static_cast<int>(owed_);
    owed_ -= static_cast<float>(now);
    emit(now);
  }
}

}  // namespace engine
