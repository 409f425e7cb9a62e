/*
 * Keeps a material's properties in three separate maps, so one name can hold a colour, a float and
 * a texture at the same time. The property setters insert or overwrite, and raise the version even
 * when the value stays the same. The getters only look up, so reading an unknown name gives the
 * default without creating it.
 */
#include "engine/render/Material.h"

namespace engine {

Material::Material(std::string name, std::string shader) : name_(std::move(name)), shader_(std::move(shader)) {
  // Goes straight into the map, so a new material still stands at version 0.
  colors_.emplace(kColor, glm::vec4(1.0f));
}

void Material::setColor(std::string_view property, glm::vec4 rgba) {
  colors_.insert_or_assign(std::string(property), rgba);
  ++version_;
}

glm::vec4 Material::getColor(std::string_view property) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? glm::vec4(0.0f) : it->second;
}

bool Material::hasColor(std::string_view property) const { return colors_.find(property) != colors_.end(); }

void Material::setFloat(std::string_view property, float value) {
  floats_.insert_or_assign(std::string(property), value);
  ++version_;
}

float Material::getFloat(std::string_view property) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.0f : it->second;
}

bool Material::hasFloat(std::string_view property) const { return floats_.find(property) != floats_.end(); }

void Material::setTexture(std::string_view property, std::string texture) {
  textures_.insert_or_assign(std::string(property), std::move(texture));
  ++version_;
}

const std::string& Material::getTexture(std::string_view property) const {
  // Static because the getter returns a reference, which must outlive the call.
  static const std::string kNone;
  auto it = textures_.find(property);
  return it == textures_.end() ? kNone : it->second;
}

}  // namespace engine
