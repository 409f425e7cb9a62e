#pragma once

#include <memory>
#include <string_view>

#include "engine/render/Material.h"
#include "engine/render/Model.h"

namespace engine {

class ModelAnimation;
class Object;

// Builds a model's node tree as child objects of `root`, each part drawn by a MeshRenderer with the
// model's own (shared) materials. Parts whose material is called "Paint" use `paint` instead when one is
// given, so the game's paint choice shows on them. Models with clips get a ModelAnimation on `root`,
// which is returned (null for a model without clips).
class ModelInstance {
 public:
  static ModelAnimation* build(Object& root, const std::shared_ptr<const Model>& model, MaterialPtr paint = nullptr);
  // The same for a model by name from the ModelLibrary.
  static ModelAnimation* build(Object& root, std::string_view modelName, MaterialPtr paint = nullptr);
  // The material the renderer draws a model material with (made once per model).
  static MaterialPtr materialFor(const Model& model, int index);

  static constexpr std::string_view kPaint = "Paint";
  // Float: how much a surface lights itself (0 none, 1 its full colour). Texture: procedural pattern.
  static constexpr std::string_view kEmission = "_Emission";
  static constexpr std::string_view kPattern = "_Pattern";
};

}  // namespace engine
