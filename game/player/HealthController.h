#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class AudioSource;
class Image;
}  // namespace engine

namespace mechshift {

// Health of a playable form or an enemy. The game manager carries CurrentHealth and MaxHealth over from
// one form to the next when the player switches forms. Everything that reacts to damage or death hangs
// on the two wired events, so this component knows nothing about ships, enemies or the level's outcome.
class HealthController : public engine::Component {
 public:
  bool isPlayer = false;
  bool isDead = false;
  float CurrentHealth = 0.0f;
  float MaxHealth = 100.0f;
  std::string HurtTrigger = "Hit";
  std::string DeathTrigger = "Dead";
  // Raised once when health reaches zero; the scene wires the reactions (a form's death, an enemy's kill).
  engine::WiredEvent OnDead;
  // Raised on every blow taken while alive.
  engine::WiredEvent onReceiveDamage;
  // An enemy's floating health display: shown at the first blow, hidden at death.
  engine::Handle<engine::Object> HealthCanvas;
  engine::Handle<engine::Image> Health_Bar;
  engine::Handle<engine::Animator> Anim;
  engine::Handle<engine::AudioSource> AS;

  // The only way health goes down.
  void ApplyDamage(int damage);

  void start() override;

 private:
  bool ignoresDamage() const;
  void setBar(float fill) const;
};

}  // namespace mechshift
