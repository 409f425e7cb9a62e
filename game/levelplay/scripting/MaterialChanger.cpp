/*
 * Applies a single random draw to each live renderer, gathering renderers itself only when none
 * were listed.
 */
#include "game/levelplay/scripting/MaterialChanger.h"

#include "engine/core/Object.h"
#include "engine/core/Random.h"

namespace mechshift {

void MaterialChanger::start() {
  if (materials.empty()) return;
  if (Rend.empty())
    for (engine::Renderer* renderer : object().getComponentsInChildren<engine::Renderer>()) Rend.emplace_back(renderer);
  // The result is used directly as an index, so range must leave out its upper bound.
  const int index = engine::Random::range(0, static_cast<int>(materials.size()));
  for (auto& renderer : Rend)
    if (renderer) renderer->setSharedMaterial(materials[static_cast<std::size_t>(index)]);
}

}  // namespace mechshift
