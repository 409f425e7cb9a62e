#pragma once

#include <memory>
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

  const std::vector<MaterialPtr>& sharedMaterials() const;
  void setSharedMaterials(std::vector<MaterialPtr> materials);
  // The first material, or none.
  MaterialPtr sharedMaterial() const { return sharedMaterials().empty() ? nullptr : sharedMaterials().front(); }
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
  // Shared by the copies of one renderer until one of them changes its list, so that copying a template
  // (a shot, an effect) copies no list.
  std::shared_ptr<const std::vector<MaterialPtr>> materials_;
  bool ownsFirstMaterial_ = false;
};

}  // namespace engine
