#pragma once

#include <map>
#include <utility>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

namespace mechshift::app {

class FontFace;

// One texture holding every glyph drawn so far, rendered at the pixel sizes they were asked for and
// packed in shelves. When it fills up, glyphs that do not fit are left out for the rest of the frame
// and the atlas starts afresh at the next one.
class GlyphAtlas {
 public:
  static constexpr int kSide = 2048;

  struct Entry {
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
    glm::ivec2 size{0};
    glm::ivec2 offset{0};  // top left relative to the pen, y down
  };

  GlyphAtlas();
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // Call once per frame before looking glyphs up.
  void beginFrame();
  // The glyph at that size, rasterised on first use; null if it does not fit this frame.
  const Entry* find(const FontFace& font, int glyph, int pixelSize);
  GLuint texture() const { return texture_; }

 private:
  void clear();

  GLuint texture_ = 0;
  std::map<std::pair<int, int>, Entry> entries_;
  glm::ivec2 cursor_{0};
  int shelfHeight_ = 0;
  bool full_ = false;
};

}  // namespace mechshift::app
