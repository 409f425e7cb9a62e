#include "game/player/HealthController.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "game/levelplay/GameManager.h"
#include "game/levelplay/UIManager.h"
#include "game/player/ProjectileController.h"
#include "game/sound/GlobalAudioPlayer.h"
#include "game/sound/SoundNames.h"

namespace mechshift {

void HealthController::start() {
  // A form switched on for the first time has already been handed the previous form's health by the
  // game manager; filling it up here would heal the player on every first switch to a form.
  if (CurrentHealth <= 0.0f && !isDead) CurrentHealth = MaxHealth;
  if (!AS) AS = object().getComponent<engine::AudioSource>();
  if (!Anim) Anim = object().getComponent<engine::Animator>();
  if (isPlayer && UIManager::ins) Health_Bar = UIManager::ins->imgHealthBar;
  if (MaxHealth > 0.0f) setBar(CurrentHealth / MaxHealth);
}

bool HealthController::ignoresDamage() const {
  if (isDead) return true;
  if (!isPlayer) return false;
  if (ProjectileController* launcher = object().getComponent<ProjectileController>(); launcher && launcher->inPowerAttack)
    return true;
  return GameManager::levelFailInProgress;
}

void HealthController::setBar(float fill) const {
  if (engine::Image* bar = Health_Bar.get()) bar->setFillAmount(fill);
}

void HealthController::ApplyDamage(int damage) {
  if (ignoresDamage()) return;
  if (CurrentHealth > 0.0f) {
    CurrentHealth -= static_cast<float>(damage);
    if (engine::AudioSource* source = AS.get(); source && source->isPlaying()) source->stop();
    onReceiveDamage.raise();
    if (isPlayer) GlobalAudioPlayer::PlaySFXAtPosition(sounds::kPlayerHurt, transform().position(), &transform());
    if (engine::Animator* anim = Anim.get()) {
      bool flying = isPlayer && anim->hasParameter("Fly") && anim->getBool("Fly");
      if (!flying) anim->setTrigger(HurtTrigger);
    }
    if (engine::Object* display = HealthCanvas.get(); !isPlayer && display && !display->activeSelf())
      display->setActive(true);
    // A zero MaxHealth would fill the bar with NaN; the death below empties it anyway.
    if (MaxHealth > 0.0f) setBar(CurrentHealth / MaxHealth);
  }
  if (CurrentHealth <= 0.0f && !isDead) {
    if (engine::Animator* anim = Anim.get()) anim->setTrigger(DeathTrigger);
    isDead = true;
    CurrentHealth = 0.0f;
    setBar(0.0f);
    if (engine::Object* display = HealthCanvas.get(); !isPlayer && display && display->activeSelf())
      display->setActive(false);
    if (isPlayer) GlobalAudioPlayer::PlaySFXAtPosition(sounds::kPlayerDeath, transform().position(), nullptr);
    OnDead.raise();
  }
}

}  // namespace mechshift
