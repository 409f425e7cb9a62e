#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace engine {

// How a surface is drawn: a shader name plus named colour, float and texture properties. Renderers hold
// materials by shared pointer, so a change made on a material shows on every renderer that uses it
// (paint colours chosen in the store apply to all forms of the character at once).
class Material {
 public:
  static constexpr std::string_view kColor = "_Color";
  static constexpr std::string_view kMainTexture = "_MainTex";

  explicit Material(std::string name = "Material", std::string shader = "Standard");
  // A copy is a separate material that starts with the same values.
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& shader() const { return shader_; }
  void setShader(std::string shader) { shader_ = std::move(shader); }

  // "_Color" (white on a new material).
  glm::vec4 color() const { return getColor(kColor); }
  void setColor(glm::vec4 rgba) { setColor(kColor, rgba); }
  void setColor(std::string_view property, glm::vec4 rgba);
  // A property never set reads as transparent black.
  glm::vec4 getColor(std::string_view property) const;
  bool hasColor(std::string_view property) const;

  void setFloat(std::string_view property, float value);
  float getFloat(std::string_view property) const;
  bool hasFloat(std::string_view property) const;

  // Textures are named; the front end loads them by name.
  const std::string& mainTexture() const { return getTexture(kMainTexture); }
  void setMainTexture(std::string texture) { setTexture(kMainTexture, std::move(texture)); }
  void setTexture(std::string_view property, std::string texture);
  const std::string& getTexture(std::string_view property) const;

  // Goes up on every change, so a renderer can tell when to upload again.
  std::uint64_t version() const { return version_; }

 private:
  std::string name_;
  std::string shader_;
  std::map<std::string, glm::vec4, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, std::string, std::less<>> textures_;
  std::uint64_t version_ = 0;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
