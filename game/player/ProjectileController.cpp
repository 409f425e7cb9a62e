/*
 * Fires the weapon slots of the player or an enemy and runs their recharge. Shoot aims the spawn
 * points, then clones the slot's template at each of them; a useActive slot goes to PowerAttack
 * instead, which switches on the template object itself until DeactiveAttack puts it back. Firing
 * a slot that recharges empties its fill image and disables its touch button, and update refills
 * the one and re-enables the other. resetting and restPoses_ share the index of projectiles.
 */
#include "game/player/ProjectileController.h"

#include <algorithm>

#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/TouchButton.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "game/enemies/AimAssist.h"
#include "game/levelplay/GameManager.h"
#include "game/player/BasicBehaviour.h"
#include "game/player/Projectile.h"

namespace mechshift {

namespace {

// A target at the point itself gives no direction, so the rotation is then left alone.
void face(engine::Object& point, glm::vec3 target) {
  glm::vec3 to = target - point.transform().position();
  if (glm::dot(to, to) > 0.0f) point.transform().setRotation(engine::Transform::lookRotation(glm::normalize(to)));
}

}  // namespace

void ProjectileController::awake() {
  registerOperation("Shoot", std::function<void(float)>([this](float i) { Shoot(static_cast<int>(i)); }));
  registerOperation("PowerAttack", std::function<void(float)>([this](float i) { PowerAttack(static_cast<int>(i)); }));
  registerOperation("DeactiveAttack",
                    std::function<void(float)>([this](float i) { DeactiveAttack(static_cast<int>(i)); }));
  registerOperation("ActivateGun", std::function<void(float)>([this](float a) { ActivateGun(static_cast<int>(a)); }));
}

void ProjectileController::start() {
  resetting.assign(projectiles.size(), false);
  restPoses_.assign(projectiles.size(), RestPose{});
  if (!aim) aim = object().getComponent<AimAssist>();
}

// Checks that the slot exists and has a template, and logs which of the two failed. The pointer
// refers into projectiles, so it must not be kept across a change to that list.
const myProjectile* ProjectileController::slot(int index, const char* operation) const {
  if (index < 0 || static_cast<std::size_t>(index) >= projectiles.size()) {
    engine::Log::warning(std::string(operation) + ": " + object().name() + " has no slot " + std::to_string(index));
    return nullptr;
  }
  const myProjectile& s = projectiles[static_cast<std::size_t>(index)];
  if (!s.template_) {
    engine::Log::warning(std::string(operation) + ": slot " + std::to_string(index) + " of " + object().name() +
                         " has nothing to fire");
    return nullptr;
  }
  return &s;
}

// The button is looked up from the fill image through its parents, so a slot without an image has
// no button to disable.
engine::TouchButton* ProjectileController::slotButton(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= projectiles.size()) return nullptr;
  engine::Image* fill = projectiles[static_cast<std::size_t>(index)].Fill_Image.get();
  return fill ? fill->object().getComponentInParent<engine::TouchButton>(true) : nullptr;
}

void ProjectileController::aimForPlayer(const myProjectile& s) {
  // The fixed point is a fallback: when there is a target, the loop below turns the same points
  // again.
  if (engine::Object* fixed = LootAtPoint.get())
    for (const auto& point : s.spawnPoints)
      if (point) face(*point, fixed->transform().position());
  Projectile* shot = s.template_->getComponent<Projectile>();
  engine::Object* target = aim ? aim->target.get() : nullptr;
  for (const auto& point : s.spawnPoints) {
    if (!point) continue;
    if (target) {
      face(*point, target->transform().position());
      if (shot) {
        // Written to the template, so the clones that Shoot makes right after start as seekers.
        shot->projectileType = ProjectileType::Seeker;
        shot->FollowSpecific = true;
        shot->SpecifitTarget = *target;
      }
    } else if (shot) {
      // No target now: an earlier seeking setting on the shared template must not leak into this shot.
      shot->projectileType = ProjectileType::Standard;
      shot->FollowSpecific = false;
    }
  }
}

// Aims at the player's ShootMeAt mark or, without one, at the centre of its renderer's bounds.
// With neither, the points keep their rotation.
void ProjectileController::aimForEnemy(const myProjectile& s) {
  engine::Object* player = engine::Find::withTag(kPlayerTag);
  if (!player) return;
  ProjectileController* launcher = player->getComponent<ProjectileController>();
  engine::Object* mark = launcher ? launcher->ShootMeAt.get() : nullptr;
  engine::Renderer* renderer = mark ? nullptr : player->getComponentInChildren<engine::Renderer>();
  for (const auto& point : s.spawnPoints) {
    if (!point) continue;
    if (mark) {
      face(*point, mark->transform().position());
      engine::Log::debug("shoot at me");
    } else if (renderer) {
      face(*point, renderer->bounds().center);
      engine::Log::debug("shoot rend");
    }
  }
}

void ProjectileController::Shoot(int index) {
  const myProjectile* s = slot(index, "Shoot");
  if (!s) return;
  // Aiming comes first because the clones take the rotation of the points. A player's useActive
  // slot is not aimed.
  if (ShooterTag == kPlayerTag && !s->useActive)
    aimForPlayer(*s);
  else if (ShooterTag == kEnemyTag)
    aimForEnemy(*s);
  if (s->useActive) {
    // Only the power slot's own recharge holds it back; a missile recharging beside it does not.
    if (!recharging(index)) PowerAttack(index);
    return;
  }
  for (const auto& point : s->spawnPoints) {
    if (!point) continue;
    engine::Templates::instantiate(*s->template_, point->transform().position(), point->transform().rotation());
    // An ordinary slot is not refused here while it recharges; the disabled button holds input
    // back, and MyAttackScript::pressed applies that to keys. Without a recharge time or an image,
    // no recharge starts.
    if (s->resetTime > 0.0f && s->Fill_Image) {
      if (engine::TouchButton* button = slotButton(index)) button->setPressBindingEnabled(false);
      s->Fill_Image->setFillAmount(0.0f);
      Reset_Attack = true;
    }
  }
}

// Both tests are needed: a shot empties the image at once, but resetting turns true only at the
// next recharge. The index must already be valid, which Shoot ensures through slot.
bool ProjectileController::recharging(int index) const {
  const auto i = static_cast<std::size_t>(index);
  if (i < resetting.size() && resetting[i]) return true;
  const engine::Image* fill = projectiles[i].Fill_Image.get();
  return fill && fill->fillAmount() < 1.0f;
}

void ProjectileController::PowerAttack(int index) {
  const myProjectile* s = slot(index, "PowerAttack");
  if (!s) return;
  inPowerAttack = true;
  if (engine::Image* fill = s->Fill_Image.get()) fill->setFillAmount(0.0f);
  Reset_Attack = true;
  if (engine::TouchButton* button = slotButton(index)) button->setPressBindingEnabled(false);
  engine::Object& power = *s->template_;
  // Saved before detaching, and only while the object is still a child: a second call would
  // otherwise overwrite the rest pose with one that is not relative to this form.
  if (static_cast<std::size_t>(index) < restPoses_.size() && power.parent() == &object())
    restPoses_[static_cast<std::size_t>(index)] = {power.transform().localPosition(),
                                                   power.transform().localRotation()};
  power.setActive(true);
  power.setParent(nullptr, true);
  if (GameManager* manager = GameManager::ins.get()) manager->ToggleCanvasHUD(false);
}

void ProjectileController::DeactiveAttack(int index) {
  inPowerAttack = false;
  if (index >= 0 && static_cast<std::size_t>(index) < projectiles.size()) {
    const myProjectile& s = projectiles[static_cast<std::size_t>(index)];
    if (s.useActive && s.template_) {
      engine::Object& power = *s.template_;
      power.setActive(false);
      power.setParent(&object(), false);
      if (static_cast<std::size_t>(index) < restPoses_.size()) {
        // The parent is restored first, because the local pose is measured from it.
        power.transform().setLocalPosition(restPoses_[static_cast<std::size_t>(index)].position);
        power.transform().setLocalRotation(restPoses_[static_cast<std::size_t>(index)].rotation);
      }
    }
  }
  // While a level-up or level-fail is in progress, neither the HUD nor movement is given back
  // here.
  if (GameManager* manager = GameManager::ins.get();
      manager && !GameManager::levelUpInProgress && !GameManager::levelFailInProgress) {
    manager->ToggleCanvasHUD(true);
    setFreezeMovement(false);
  }
  engine::Log::debug("deactivated");
}

// 0 shows the gun and marks the attack as running; 1 hides it, frees movement and clears the mark.
// Other values do nothing.
void ProjectileController::ActivateGun(int Active) {
  engine::Object* gun = GunToBeActivated.get();
  if (!gun) return;
  if (Active == 0) {
    inPowerAttack = true;
    gun->setActive(true);
  } else if (Active == 1) {
    gun->setActive(false);
    setFreezeMovement(false);
    inPowerAttack = false;
  }
}

void ProjectileController::setFreezeMovement(bool frozen) {
  if (BasicBehaviour* locomotion = object().getComponent<BasicBehaviour>()) locomotion->FreezeMovement = frozen;
}

void ProjectileController::update() {
  if (Reset_Attack) recharge(engine::Time::deltaTime());
}

// Each frame adds dt / resetTime to the image: with a resetTime of 4 s and frames of 0.02 s that
// is 0.005, so an empty slot is full after about 200 frames.
void ProjectileController::recharge(float dt) {
  // The slot list may have changed size since start; without this, resetting[i] could run past its
  // end.
  if (resetting.size() != projectiles.size()) resetting.resize(projectiles.size(), false);
  for (std::size_t i = 0; i < projectiles.size(); ++i) {
    const myProjectile& s = projectiles[i];
    engine::Image* fill = s.Fill_Image.get();
    if (!fill || fill->fillAmount() >= 1.0f) continue;
    resetting[i] = true;
    // A slot without a recharge time refills at once.
    float amount = s.resetTime > 0.0f ? fill->fillAmount() + dt / s.resetTime : 1.0f;
    fill->setFillAmount(std::min(amount, 1.0f));
    if (amount >= 1.0f) {
      if (engine::TouchButton* button = slotButton(static_cast<int>(i))) button->setPressBindingEnabled(true);
      resetting[i] = false;
    }
  }
  // Stays true until the last slot is full; update then stops calling this until another shot sets
  // it.
  Reset_Attack = std::any_of(resetting.begin(), resetting.end(), [](bool r) { return r; });
}

}  // namespace mechshift
