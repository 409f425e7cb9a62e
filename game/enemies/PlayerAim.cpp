/*
 * Finds aim points by falling back in steps, so a caller still gets a position from a form with no
 * launcher, an empty ShootMeAt handle or no renderer at all.
 */
#include "game/enemies/PlayerAim.h"

#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "game/player/ProjectileController.h"

namespace mechshift::playerAim {

glm::vec3 bodyCentre(const engine::Object& player) {
  if (const auto* body = player.getComponentInChildren<engine::Renderer>()) return body->bounds().center;
  return player.transform().position();
}

glm::vec3 pointOf(const engine::Object& player) {
  if (const auto* launcher = player.getComponent<ProjectileController>())
    if (const engine::Object* mark = launcher->ShootMeAt.get()) return mark->transform().position();
  return bodyCentre(player);
}

}  // namespace mechshift::playerAim
