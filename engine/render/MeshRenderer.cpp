/*
 * A mesh source runs on the first call to mesh(), including through localBounds(). Its result is
 * kept, even a null one, and the source is dropped.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

MeshRenderer::MeshRenderer(std::shared_ptr<const Mesh> mesh, MaterialPtr material) : mesh_(std::move(mesh)) {
  if (material) setSharedMaterial(std::move(material));
}

const std::shared_ptr<const Mesh>& MeshRenderer::mesh() const {
  if (source_) {
    mesh_ = source_();
    source_ = nullptr;
  }
  return mesh_;
}

Bounds MeshRenderer::localBounds() const { return mesh() ? mesh()->bounds() : Bounds{}; }

}  // namespace engine
