// Particle emitters: bursts when switched on, a steady rate for their duration, particles that age out
// and move in world space, and no draw on the game's own random sequence.
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleEmitter.h"
#include "tests/support/EngineFixture.h"

namespace {

// Adds nothing to the engine fixture but a name for the suite. The unnamed namespace reopened
// further down is the same one, so the last test can still use it.
class ParticleEmitterTest : public mechshift::testing::EngineTest {};

TEST_F(ParticleEmitterTest, BurstsOnEnableEmitAtTheirRateAndAgeOut) {
  engine::ParticleSettings s;
  s.burst = 10;
  s.rate = 60.0f;
  s.duration = 0.5f;
  // Equal limits take the chance out of the lifetime, so the counts below can be worked out.
  s.minLifetime = s.maxLifetime = 1.0f;
  s.maxParticles = 1000;
  engine::Object& o = make("Effect");
  auto& emitter = o.addComponent<engine::ParticleEmitter>(s);
  frames(1);
  // At least ten, as the steady rate may already have added some in this frame.
  EXPECT_GE(emitter.particles().size(), 10u);
  seconds(0.5);
  // Ten at once, then about 60 a second for half a second.
  EXPECT_NEAR(static_cast<double>(emitter.particles().size()), 40.0, 4.0);
  std::size_t afterDuration = emitter.particles().size();
  seconds(0.3);
  // Had the rate gone on, 0.3 seconds would have added about 18. The 2 leaves room for a last one
  // at the end of the duration.
  EXPECT_LT(emitter.particles().size(), afterDuration + 2);
  // Now about 1.8 seconds in, while the last particles, born near 0.5, lived until about 1.5.
  seconds(1.0);
  EXPECT_TRUE(emitter.particles().empty());
  // Coming on again bursts again; switching off clears what is in the air.
  o.setActive(false);
  o.setActive(true);
  // No frame has run since, so the burst happens inside setActive itself.
  EXPECT_EQ(emitter.particles().size(), 10u);
  o.setActive(false);
  EXPECT_TRUE(emitter.particles().empty());
  EXPECT_TRUE(engine::ParticleEmitter::active().empty());
}

TEST_F(ParticleEmitterTest, ParticlesFlyOutAlongTheirDirectionAndStayWhereBornWhenTheEmitterMoves) {
  engine::ParticleSettings s;
  s.burst = 50;
  s.minSpeed = s.maxSpeed = 10.0f;
  // One speed and no spread: after half a second the particles are about 5 units out, which the 4
  // below allows for.
  s.spread = 0.0f;
  s.direction = {0.0f, 0.0f, 1.0f};
  s.minLifetime = s.maxLifetime = 5.0f;
  engine::Object& o = make("Gun");
  o.transform().setEulerAngles({0.0f, 90.0f, 0.0f});  // forward is now +X
  auto& emitter = o.addComponent<engine::ParticleEmitter>(s);
  frames(1);
  // Moved only after the burst, so particles tied to the emitter would show up near z = 100.
  o.transform().setPosition({0.0f, 0.0f, 100.0f});
  seconds(0.5);
  for (const engine::Particle& p : emitter.particles()) {
    EXPECT_GT(p.position.x, 4.0f);
    EXPECT_NEAR(p.position.z, 0.0f, 0.01f);
  }
  EXPECT_LE(emitter.particles().size(), static_cast<std::size_t>(s.maxParticles));
}

TEST_F(ParticleEmitterTest, EffectsLeaveTheGamesRandomSequenceAlone) {
  engine::Random::seed(7);
  float expected = engine::Random::value();
  // Seeding again rewinds the sequence, so a single draw by the emitter would shift the value
  // compared at the end.
  engine::Random::seed(7);
  engine::ParticleSettings s;
  s.burst = 100;
  s.rate = 100.0f;
  make("Effect").addComponent<engine::ParticleEmitter>(s);
  frames(30);
  EXPECT_EQ(engine::Random::value(), expected);
}

}  // namespace

namespace {

TEST_F(ParticleEmitterTest, AnEmitterComingOnTakesTheRoomOfOneThatWentOffButNoneOfItsParticles) {
  engine::ParticleSettings big;
  big.burst = 50;
  big.maxLifetime = 5.0f;
  engine::Object& first = make("First");
  auto& spent = first.addComponent<engine::ParticleEmitter>(big);
  frames(1);
  ASSERT_EQ(spent.particles().size(), 50u);
  // Read before the switch-off, because the emitter gives its list away then.
  const std::size_t room = spent.particles().capacity();
  first.setActive(false);

  engine::ParticleSettings small = big;
  small.burst = 3;
  engine::Object& second = make("Second");
  auto& fresh = second.addComponent<engine::ParticleEmitter>(small);
  EXPECT_EQ(fresh.particles().size(), 3u);
  EXPECT_GE(fresh.particles().capacity(), room) << "the list of the emitter that went off";
  // Its old list is in use elsewhere now, so it must burst into another one without disturbing the
  // three particles of the second emitter.
  first.setActive(true);
  EXPECT_EQ(spent.particles().size(), 50u);
  frames(1);
  EXPECT_EQ(fresh.particles().size(), 3u);
}

}  // namespace
