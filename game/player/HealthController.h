#pragma once

#include "engine/core/Component.h"
#include "engine/core/Events.h"

namespace mechshift {

// Health of a playable form or an enemy. The game manager carries CurrentHealth and MaxHealth over from
// one form to the next when the player switches forms.
class HealthController : public engine::Component {
 public:
  float MaxHealth = 100.0f;
  float CurrentHealth = 0.0f;
  bool isDead = false;
  // Raised once when health reaches zero; the scene wires the reactions (a form's death, an enemy's kill).
  engine::WiredEvent OnDead;
  engine::WiredEvent onReceiveDamage;
};

}  // namespace mechshift
