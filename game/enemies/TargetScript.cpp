#include "game/enemies/TargetScript.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "game/enemies/AimAssist.h"
#include "game/levelplay/GameManager.h"

namespace mechshift {

namespace {

// Degrees between two directions; a zero-length one counts as straight ahead.
float degreesBetween(glm::vec3 a, glm::vec3 b) {
  float across = glm::length(glm::cross(a, b));
  float along = glm::dot(a, b);
  if (across == 0.0f && along == 0.0f) return 0.0f;
  return glm::degrees(std::atan2(across, along));
}

}  // namespace

void TargetScript::onEnable() { GetNewPlayer(); }

void TargetScript::onDisable() { RemoveTarget(); }

void TargetScript::GetNewPlayer() {
  GameManager* manager = GameManager::ins.get();
  if (!manager) return;
  // A form switch leaves this enemy on the old form's list, where it would be aimed at, dead or alive,
  // once that form comes back.
  if (aim && aim->isTarget(object())) RemoveTarget();
  cPlayer = manager->C_Player;
  AimAssist* found = nullptr;
  if (cPlayer >= 0 && cPlayer < static_cast<int>(manager->Players.size()))
    if (engine::Object* form = manager->Players[cPlayer].player.get()) found = form->getComponent<AimAssist>();
  if (found) {
    player = found->object();
    aim = found;
    UsesAim = true;
  } else {
    UsesAim = false;
  }
}

void TargetScript::update() {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  GameManager* manager = GameManager::ins.get();
  // Checked before UsesAim, so an enemy that came on while the form had no aim assist is picked up once
  // the player switches to one that has.
  if (manager && (!aim || cPlayer != manager->C_Player)) GetNewPlayer();
  if (!UsesAim || !player) return;

  glm::vec3 position = transform().position();
  dist = glm::distance(position, player->transform().position());
  angle = degreesBetween(camera->transform().forward(), position - camera->transform().position());

  if (!aim) return;
  if (dist < aim->assistRange && angle < kViewAngle) {
    isInRange = true;
    if (!aim->isTarget(object())) AddTarget();
  } else {
    isInRange = false;
    if (aim->isTarget(object())) RemoveTarget();
  }
}

void TargetScript::AddTarget() {
  if (aim) aim->screenTargets.emplace_back(object());
}

void TargetScript::RemoveTarget() {
  if (!UsesAim || !aim) return;
  std::erase_if(aim->screenTargets, [&](const engine::Handle<engine::Object>& t) { return t.get() == &object(); });
  aim->target = nullptr;
}

}  // namespace mechshift
