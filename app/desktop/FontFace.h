#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace mechshift::app {

// A TrueType font read with stb_truetype: glyph lookup, metrics and coverage bitmaps at any pixel size.
// Sizes are em sizes in pixels, the way UI font sizes are meant.
class FontFace {
 public:
  // The game's UI face (Debian's fonts-dejavu-core).
  static std::filesystem::path defaultPath();
  // Null when the file cannot be read or is not a font.
  static std::unique_ptr<FontFace> load(const std::filesystem::path& path);

  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  struct LineMetrics {
    float ascent;      // above the baseline
    float descent;     // below it (negative)
    float lineHeight;  // baseline to baseline
  };
  // Pixels of the glyph's coverage, one byte each, rows from the top; `offset` is the top-left corner
  // relative to the pen on the baseline (y downwards, as fonts rasterise).
  struct GlyphBitmap {
    int width = 0;
    int height = 0;
    glm::ivec2 offset{0};
    std::vector<std::uint8_t> coverage;
  };

  // 0 (the font's "missing" box) for a character the face lacks.
  int glyphIndex(char32_t codepoint) const;
  LineMetrics lineMetrics(float pixelSize) const;
  float advance(int glyph, float pixelSize) const;
  float kerning(int left, int right, float pixelSize) const;
  GlyphBitmap rasterise(int glyph, float pixelSize) const;

 private:
  struct Info;
  FontFace() = default;
  float scale(float pixelSize) const;

  std::vector<unsigned char> data_;
  std::unique_ptr<Info> info_;
};

}  // namespace mechshift::app
