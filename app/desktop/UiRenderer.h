#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "app/desktop/GlProgram.h"
#include "app/desktop/GlyphAtlas.h"
#include "app/desktop/SpriteLibrary.h"

namespace engine {
class Bitmap;
class Image;
class Slider;
class Text;
struct UiElement;
}  // namespace engine

namespace mechshift::app {

class FontFace;

// Draws the running scenes' screen UI over the 3D view, in the UI's own draw order: images in their
// colour (a picture made at run time as their texture; a named sprite as its icon from the SpriteLibrary;
// plain ones as rounded panels lit from above, "circle" and "ring" as discs and rings), fill amounts, labels in the game's face, sliders with their value and handle, and
// buttons that cannot be pressed dimmed.
class UiRenderer {
 public:
  // A missing font is logged once; labels then stay blank and everything else still draws.
  explicit UiRenderer(const FontFace* font);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  void draw(glm::ivec2 viewport);
  // A small box of text in the top left corner, over everything (the frame-time overlay).
  void drawOverlay(const std::string& lines, glm::ivec2 viewport);

 private:
  struct Vertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 colour;
    glm::vec2 local;
    glm::vec4 shape;
  };
  // How an image's rectangle is cut out (see the fragment shader).
  enum class Shape { AsDrawn = 0, Rounded = 1, Disc = 2, Ring = 3 };
  struct Batch {
    GLuint texture;
    GLint first;
    GLsizei count;
  };
  struct Picture {
    std::weak_ptr<const engine::Bitmap> source;
    GLuint texture = 0;
  };

  void addImage(const engine::UiElement& element, const engine::Image& image);
  void addSlider(const engine::UiElement& element, const engine::Slider& slider, glm::vec4 trackColour);
  void addText(const engine::UiElement& element, const engine::Text& text);
  // Unit-square triangles of the element, textured with the unit square's own coordinates.
  void addShape(const std::array<glm::vec2, 4>& corners, const std::vector<glm::vec2>& unitTriangles, glm::vec4 colour,
                GLuint texture, Shape shape);
  void addQuad(const std::array<glm::vec2, 4>& corners, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 colour,
               GLuint texture);
  void push(const Vertex& vertex, GLuint texture);
  GLuint pictureTexture(const std::shared_ptr<const engine::Bitmap>& bitmap);
  void dropUnusedPictures();
  void flush(glm::ivec2 viewport);

  GlProgram program_;
  const FontFace* font_;
  GlyphAtlas atlas_;
  GLuint white_ = 0;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  std::unordered_map<const engine::Bitmap*, Picture> pictures_;
  SpriteLibrary sprites_;
  float screenWidth_ = 0.0f;
};

}  // namespace mechshift::app
