#pragma once

#include <memory>
#include <optional>

#include "engine/core/Handle.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class Object;

// Draws a character mesh that its animation bends. We keep no bones beyond the root: its bounds are the
// mesh's (or ones set by hand, roomy enough for every pose) placed at the root bone.
class SkinnedMeshRenderer : public Renderer {
 public:
  SkinnedMeshRenderer() = default;
  explicit SkinnedMeshRenderer(std::shared_ptr<const Mesh> mesh, MaterialPtr material = nullptr);

  const std::shared_ptr<const Mesh>& sharedMesh() const { return mesh_; }
  void setSharedMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }
  // The bone the mesh hangs from; the renderer's own object when unset or gone.
  Object* rootBone() const { return rootBone_.get(); }
  void setRootBone(Object* bone) { rootBone_ = bone; }
  void setLocalBounds(const Bounds& bounds) { customBounds_ = bounds; }

  Bounds localBounds() const override;

 protected:
  const Transform& boundsTransform() const override;

 private:
  std::shared_ptr<const Mesh> mesh_;
  Handle<Object> rootBone_;
  std::optional<Bounds> customBounds_;
};

}  // namespace engine
