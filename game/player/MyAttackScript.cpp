/*
 * Reads the attack keys each frame and sends them down one of two paths: a shot fired directly
 * through ProjectileController, or an animator trigger that freezes the form while the attack
 * plays. Each key passes canAttack first, then pressed. Separately, the trigger callbacks show and
 * hide the water effects.
 */
#include "game/player/MyAttackScript.h"

#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/TouchButton.h"
#include "engine/physics/Collider.h"
#include "game/levelplay/GameManager.h"
#include "game/player/BasicBehaviour.h"
#include "game/player/HealthController.h"
#include "game/player/ProjectileController.h"
#include "game/sound/GlobalAudioPlayer.h"
#include "game/sound/SoundNames.h"

namespace mechshift {

void MyAttackScript::start() {
  if (!Anim) Anim = object().getComponent<engine::Animator>();
  if (!PC) PC = object().getComponent<ProjectileController>();
}

bool MyAttackScript::canAttack() const {
  if (GameManager* manager = GameManager::ins.get(); manager && manager->timeStop) return false;
  HealthController* health = object().getComponent<HealthController>();
  return !(health && health->isDead);
}

// With held set, a key that stays down counts; otherwise only the frame in which it goes down
// does. One slot with a disabled button on this key is enough to refuse it.
bool MyAttackScript::pressed(engine::KeyCode key, bool held) const {
  if (!(held ? engine::Input::getKey(key) : engine::Input::getKeyDown(key))) return false;
  // A keyboard or gamepad produces the key without the touch button, so a slot recharging behind a
  // button of this key holds the key back as well.
  if (ProjectileController* launcher = PC.get())
    for (std::size_t i = 0; i < launcher->projectiles.size(); ++i)
      if (engine::TouchButton* button = launcher->slotButton(static_cast<int>(i));
          button && button->key() == key && !button->pressBindingEnabled())
        return false;
  return true;
}

// Leaves movement frozen and inPowerAttack set; ProjectileController's DeactiveAttack or
// ActivateGun(1) releases them. The trigger is compared as a string_view because == on two char
// pointers compares addresses, not text.
void MyAttackScript::startAnimatedAttack(const char* trigger) {
  if (engine::Animator* anim = Anim.get()) anim->setTrigger(trigger);
  // The power attack charges up from the moment it is asked for; its blast lands with the animation's.
  if (std::string_view(trigger) == "Power")
    GlobalAudioPlayer::PlaySFXAtPosition(sounds::kPowerAttack, transform().position(), &transform());
  if (BasicBehaviour* locomotion = object().getComponent<BasicBehaviour>()) locomotion->FreezeMovement = true;
  if (ProjectileController* launcher = PC.get()) launcher->inPowerAttack = true;
}

void MyAttackScript::update() {
  ProjectileController* launcher = PC.get();
  if (canAttack()) {
    if (pressed(engine::KeyCode::K, true) && !inAttack) {
      AtkTime = 0.0f;
      inAttack = true;
      if (launcher) launcher->Shoot(0);
    }
    if (pressed(engine::KeyCode::H, false)) {
      if (isVehicle) {
        if (launcher) launcher->Shoot(1);
      } else {
        startAnimatedAttack("Missile");
        // The missile animation fires slot 1, whose recharge gives the button back.
        if (engine::TouchButton* button = launcher ? launcher->slotButton(1) : nullptr)
          button->setPressBindingEnabled(false);
      }
    }
    if (pressed(engine::KeyCode::P, false) && !isVehicle) startAnimatedAttack("Power");
  }
  // Counts outside canAttack, so the cooldown goes on while input is refused. With resetAtk at 2
  // and frames of 0.5 s, the shot's own frame is the first counted, the fourth clears inAttack,
  // and a held K fires again on the fifth.
  if (inAttack && AtkTime <= resetAtk) {
    AtkTime += engine::Time::deltaTime();
    if (AtkTime >= resetAtk) inAttack = false;
  }
}

void MyAttackScript::showWaterEffects(bool shown) {
  // setActive is called only on a change, so entering more water does not activate a running
  // effect again.
  for (const auto& effect : WaterEffects)
    if (engine::Object* e = effect.get(); e && e->activeSelf() != shown) e->setActive(shown);
}

void MyAttackScript::onTriggerEnter(engine::Collider& other) {
  if (other.object().compareTag(kWaterTag)) showWaterEffects(true);
}

void MyAttackScript::onTriggerExit(engine::Collider& other) {
  if (other.object().compareTag(kWaterTag)) showWaterEffects(false);
}

}  // namespace mechshift
