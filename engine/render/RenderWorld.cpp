/*
 * Keeps separate lists of renderers, cameras and lights, and passes each call on to the matching
 * one. Renderer joins and leaves through its own enable and disable hooks. The list getters build
 * a new vector of plain pointers per call; these own nothing and must not outlive the items.
 */
#include "engine/render/RenderWorld.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"

namespace engine {

void RenderWorld::add(Renderer& renderer) { renderers_.add(renderer); }
void RenderWorld::remove(Renderer& renderer) { renderers_.remove(renderer); }
void RenderWorld::add(Camera& camera) { cameras_.add(camera); }
void RenderWorld::remove(Camera& camera) { cameras_.remove(camera); }
void RenderWorld::add(Light& light) { lights_.add(light); }
void RenderWorld::remove(Light& light) { lights_.remove(light); }

std::vector<Renderer*> RenderWorld::renderers() const { return renderers_.live(); }
std::vector<Camera*> RenderWorld::cameras() const { return cameras_.live(); }
std::vector<Light*> RenderWorld::lights() const { return lights_.live(); }

// Null when no live camera matches.
Camera* RenderWorld::firstCameraTagged(const char* tag) const {
  return cameras_.first([tag](const Camera& camera) { return camera.object().compareTag(tag); });
}

}  // namespace engine
