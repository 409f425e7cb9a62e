#include "game/scenes/Water.h"

#include <algorithm>

#include "engine/core/Object.h"

namespace mechshift {

std::vector<engine::Handle<WaterSurface>>& WaterSurface::all() {
  static std::vector<engine::Handle<WaterSurface>> surfaces;
  return surfaces;
}

void WaterSurface::onEnable() {
  auto& surfaces = all();
  // Surfaces of scenes gone read as empty handles; they are dropped as new ones come.
  std::erase_if(surfaces, [](const engine::Handle<WaterSurface>& s) { return !s; });
  engine::Handle<WaterSurface> self(this);
  if (std::find(surfaces.begin(), surfaces.end(), self) == surfaces.end()) surfaces.push_back(self);
}

float WaterSurface::height() const { return transform().position().y; }

WaterSurface* WaterSurface::near(glm::vec3 point, float above) {
  for (const auto& handle : all()) {
    WaterSurface* s = handle.get();
    if (!s || !s->enabled() || !s->object().activeInHierarchy()) continue;
    glm::vec3 centre = s->transform().position();
    if (std::abs(point.x - centre.x) <= s->halfSize.x && std::abs(point.z - centre.z) <= s->halfSize.y &&
        point.y >= centre.y - 0.5f && point.y <= centre.y + above)
      return s;
  }
  return nullptr;
}

void OnWaterSurface::lateUpdate() {
  engine::Object* owner = object().parent();
  if (!owner) return;
  glm::vec3 at = owner->transform().position();
  // Anything that skims close enough to show the spray is over the water (or just off its edge).
  if (WaterSurface* water = WaterSurface::near(at, 10.0f)) transform().setPosition({at.x, water->height(), at.z});
}

void SplashOnWater::start() {
  engine::Object* splash = object().find("Splash");
  if (!splash) return;
  WaterSurface* water = WaterSurface::near(transform().position(), kReach);
  if (water) {
    glm::vec3 at = transform().position();
    splash->transform().setPosition({at.x, water->height(), at.z});
  }
  splash->setActive(water != nullptr);
}

}  // namespace mechshift
