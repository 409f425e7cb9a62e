#pragma once

#include <functional>
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

// Draws a rigid mesh where its object is.
class MeshRenderer : public Renderer {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(std::shared_ptr<const Mesh> mesh, MaterialPtr material = nullptr);

  const std::shared_ptr<const Mesh>& mesh() const;
  void setMesh(std::shared_ptr<const Mesh> mesh) {
    mesh_ = std::move(mesh);
    source_ = nullptr;
  }
  // A mesh made when it is first asked for (drawn, or its bounds taken): a mesh only drawing needs
  // costs a run without a window nothing.
  void setMeshSource(std::function<std::shared_ptr<const Mesh>()> source) {
    mesh_.reset();
    source_ = std::move(source);
  }

  // The mesh's bounds; a point at the object's origin without a mesh.
  Bounds localBounds() const override;

 private:
  mutable std::shared_ptr<const Mesh> mesh_;
  mutable std::function<std::shared_ptr<const Mesh>()> source_;
};

}  // namespace engine
