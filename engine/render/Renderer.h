#pragma once

#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"

namespace engine {

// Base of everything that draws a mesh: its materials (shared, one per sub-mesh) and its place in the
// world. Disabling it hides the object without switching the object off.
class Renderer : public Component {
 public:
  Renderer() = default;
  // A copy (a template instance) draws with the same shared materials.
  Renderer(const Renderer& other);

  const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
  void setSharedMaterials(std::vector<MaterialPtr> materials);
  // The first material, or none.
  MaterialPtr sharedMaterial() const { return materials_.empty() ? nullptr : materials_.front(); }
  // Puts `material` in the first slot; others stay.
  void setSharedMaterial(MaterialPtr material);
  // This renderer's own copy of its first material, made on first use, for changes meant for this
  // renderer alone. Assigning a shared material again gives the copy up.
  MaterialPtr material();

  // World-space box around what is drawn.
  Bounds bounds() const;
  // The same box in the space of boundsTransform().
  virtual Bounds localBounds() const = 0;

  void onEnable() override;
  void onDisable() override;

 protected:
  virtual const Transform& boundsTransform() const { return transform(); }

 private:
  std::vector<MaterialPtr> materials_;
  bool ownsFirstMaterial_ = false;
};

}  // namespace engine
