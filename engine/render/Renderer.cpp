/*
 * Holds a renderer's materials as an immutable shared list and enters the renderer in RenderWorld
 * while it is enabled. The setters replace the whole list instead of editing it, so copies sharing
 * the old one keep it.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/RenderWorld.h"

namespace engine {

// ownsFirstMaterial_ stays false here, so the copy's material() clones again instead of handing
// out the instance it shares with the source.
Renderer::Renderer(const Renderer& other) : Component(other), materials_(other.materials_) {}

const std::vector<MaterialPtr>& Renderer::sharedMaterials() const {
  // Static, so the returned reference stays valid when no list was set.
  static const std::vector<MaterialPtr> none;
  return materials_ ? *materials_ : none;
}

void Renderer::setSharedMaterials(std::vector<MaterialPtr> materials) {
  materials_ = std::make_shared<const std::vector<MaterialPtr>>(std::move(materials));
  ownsFirstMaterial_ = false;
}

void Renderer::setSharedMaterial(MaterialPtr material) {
  std::vector<MaterialPtr> changed = sharedMaterials();
  if (changed.empty())
    changed.push_back(std::move(material));
  else
    changed.front() = std::move(material);
  materials_ = std::make_shared<const std::vector<MaterialPtr>>(std::move(changed));
  ownsFirstMaterial_ = false;
}

MaterialPtr Renderer::material() {
  if (!ownsFirstMaterial_) {
    const MaterialPtr shared = sharedMaterial();
    MaterialPtr own = shared ? std::make_shared<Material>(*shared) : std::make_shared<Material>();
    own->setName(own->name() + " (Instance)");
    setSharedMaterial(std::move(own));
    // Set last, because setSharedMaterial() clears the flag; otherwise each call would clone
    // again.
    ownsFirstMaterial_ = true;
  }
  return sharedMaterial();
}

Bounds Renderer::bounds() const { return localBounds().transformed(boundsTransform().localToWorld()); }

void Renderer::onEnable() { Engine::current().system<RenderWorld>().add(*this); }

void Renderer::onDisable() { Engine::current().system<RenderWorld>().remove(*this); }

}  // namespace engine
