#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace mechshift::app {

class FontFace;

// Where each glyph of a label goes inside its rectangle: lines broken at '\n' and, where a line is wider
// than the rectangle, between words (a single word wider than the rectangle overflows rather than being
// cut). Lines are aligned as the label asks; text taller than its rectangle overflows above and below
// the way the alignment anchors it. All units are pixels of the given size, y up.
struct TextLayout {
  struct Glyph {
    int glyph;
    glm::vec2 pen;  // on the baseline
  };

  std::vector<Glyph> glyphs;
  int lineCount = 0;
  // Width of the widest line.
  float width = 0.0f;

  static TextLayout lay(const FontFace& font, std::string_view utf8, float pixelSize, const engine::UiRect& box,
                        engine::TextAlignment alignment);
  // Code points of UTF-8 text; malformed bytes read as U+FFFD.
  static std::u32string decodeUtf8(std::string_view utf8);
};

}  // namespace mechshift::app
