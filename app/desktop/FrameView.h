#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Mesh;
class Renderer;
}  // namespace engine

namespace mechshift::app {

// One mesh to draw this frame, with everything the lit shader needs.
struct DrawItem {
  std::shared_ptr<const engine::Mesh> mesh;
  glm::mat4 model{1.0f};
  glm::vec4 colour{1.0f};
  // How much the surface lights itself, and which procedural texture covers it (Pattern below).
  float emission = 0.0f;
  int pattern = 0;

  // Whether any of the mesh's bounding box can land inside this clip space (a camera's or the sun's).
  bool inside(const glm::mat4& viewProjection) const;
};

// One particle to draw, facing the camera.
struct Sprite {
  glm::vec3 position;
  float size;
  glm::vec4 colour;
};

// Procedural textures the lit shader draws over a material's colour, chosen by the material's
// "_Pattern" name.
enum class Pattern { None = 0, Windows, Asphalt, Grass, Leaves, Sidewalk, Water, Roof, Stripes };

// What the 3D pass draws, read from the running engine's render world: the view of the main camera
// (or of the first camera, or of a fixed overview when the scene has none), one directional light plus
// ambient, and the enabled renderers, opaque ones first, then see-through ones from far to near.
struct FrameView {
  // Seen when the scene has no camera: from above and behind the world origin.
  static constexpr glm::vec3 kFallbackEye{0.0f, 10.0f, -20.0f};
  static constexpr float kFallbackFieldOfView = 60.0f;
  // Drawn when a renderer has no material, so a missing one shows instead of vanishing.
  static constexpr glm::vec4 kMissingMaterial{0.8f, 0.8f, 0.8f, 1.0f};
  // Paint that a material carries on top of its main colour (the store's appearances).
  static constexpr const char* kPaintColour = "_CarColor";

  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec4 clearColour{0.0f, 0.0f, 0.0f, 1.0f};
  bool hasCamera = false;
  glm::vec3 eye{0.0f};
  // Game seconds, for surfaces that move (water).
  float time = 0.0f;
  // A scene with a Sky gets sky, fog and shadows; menus keep their plain background.
  bool outdoors = false;
  bool shadows = false;
  glm::vec3 zenith{0.0f};
  glm::vec3 horizon{0.0f};
  float fogDensity = 0.0f;
  // The way the light travels (world space, unit length), its colour times intensity, and the ambient.
  glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};
  glm::vec3 lightColour{0.0f};
  glm::vec3 ambient{0.0f};
  std::vector<DrawItem> opaque;
  std::vector<DrawItem> transparent;
  // Particles that add light, and particles that cover what is behind them (drawn far to near).
  std::vector<Sprite> glowing;
  std::vector<Sprite> covering;

  // From the current engine; `aspect` is the window's width over height.
  // `effectDetail` 0 to 2: at lower detail fewer (and larger) particles are drawn.
  static FrameView build(float aspect, int effectDetail = 2);
  // The renderer's colour: its material's main colour tinted by the paint colour if it has one.
  static glm::vec4 colourOf(const engine::Renderer& renderer);
  static Pattern patternNamed(const std::string& name);
};

}  // namespace mechshift::app
