#pragma once

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

// Draws a rigid mesh where its object is.
class MeshRenderer : public Renderer {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(std::shared_ptr<const Mesh> mesh, MaterialPtr material = nullptr);

  const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
  void setMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }

  // The mesh's bounds; a point at the object's origin without a mesh.
  Bounds localBounds() const override;

 private:
  std::shared_ptr<const Mesh> mesh_;
};

}  // namespace engine
