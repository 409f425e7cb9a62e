#include "engine/render/MeshRenderer.h"

namespace engine {

MeshRenderer::MeshRenderer(std::shared_ptr<const Mesh> mesh, MaterialPtr material) : mesh_(std::move(mesh)) {
  if (material) setSharedMaterial(std::move(material));
}

Bounds MeshRenderer::localBounds() const { return mesh_ ? mesh_->bounds() : Bounds{}; }

}  // namespace engine
