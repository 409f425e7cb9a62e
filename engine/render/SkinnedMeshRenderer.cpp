/*
 * Supplies the local box and the transform that Renderer::bounds() combines into a world-space
 * box.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/Object.h"

namespace engine {

SkinnedMeshRenderer::SkinnedMeshRenderer(std::shared_ptr<const Mesh> mesh, MaterialPtr material)
    : mesh_(std::move(mesh)) {
  // Without a material the list stays empty, rather than holding one null entry.
  if (material) setSharedMaterial(std::move(material));
}

Bounds SkinnedMeshRenderer::localBounds() const {
  if (customBounds_) return *customBounds_;
  return mesh_ ? mesh_->bounds() : Bounds{};
}

const Transform& SkinnedMeshRenderer::boundsTransform() const {
  Object* bone = rootBone_.get();
  return bone ? bone->transform() : transform();
}

}  // namespace engine
