#include "engine/render/Renderer.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/RenderWorld.h"

namespace engine {

Renderer::Renderer(const Renderer& other) : Component(other), materials_(other.materials_) {}

void Renderer::setSharedMaterials(std::vector<MaterialPtr> materials) {
  materials_ = std::move(materials);
  ownsFirstMaterial_ = false;
}

void Renderer::setSharedMaterial(MaterialPtr material) {
  if (materials_.empty())
    materials_.push_back(std::move(material));
  else
    materials_.front() = std::move(material);
  ownsFirstMaterial_ = false;
}

MaterialPtr Renderer::material() {
  if (!ownsFirstMaterial_) {
    MaterialPtr own = materials_.empty() || !materials_.front() ? std::make_shared<Material>()
                                                                : std::make_shared<Material>(*materials_.front());
    own->setName(own->name() + " (Instance)");
    setSharedMaterial(std::move(own));
    ownsFirstMaterial_ = true;
  }
  return materials_.front();
}

Bounds Renderer::bounds() const { return localBounds().transformed(boundsTransform().localToWorld()); }

void Renderer::onEnable() { Engine::current().system<RenderWorld>().add(*this); }

void Renderer::onDisable() { Engine::current().system<RenderWorld>().remove(*this); }

}  // namespace engine
