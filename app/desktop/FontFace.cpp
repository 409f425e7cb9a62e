/*
 * Wraps stb_truetype: load() reads the whole file into data_ and sets up the font info, and the
 * other methods query that info. stb_truetype answers in unscaled font units, which scale() turns
 * into pixels for the em size asked for. The font info points into data_ rather than copying it,
 * so data_ must not change while the face lives.
 */
#include "app/desktop/FontFace.h"

#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace mechshift::app {

struct FontFace::Info {
  stbtt_fontinfo font;
};

std::filesystem::path FontFace::defaultPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

std::unique_ptr<FontFace> FontFace::load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::unique_ptr<FontFace> face(new FontFace());
  face->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (face->data_.empty()) return nullptr;
  face->info_ = std::make_unique<Info>();
  // Index 0 picks the first font when the file is a collection; a negative offset means the data
  // is no font.
  int offset = stbtt_GetFontOffsetForIndex(face->data_.data(), 0);
  if (offset < 0 || stbtt_InitFont(&face->info_->font, face->data_.data(), offset) == 0) return nullptr;
  return face;
}

FontFace::~FontFace() = default;

float FontFace::scale(float pixelSize) const { return stbtt_ScaleForMappingEmToPixels(&info_->font, pixelSize); }

int FontFace::glyphIndex(char32_t codepoint) const {
  return stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codepoint));
}

FontFace::LineMetrics FontFace::lineMetrics(float pixelSize) const {
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info_->font, &ascent, &descent, &gap);
  float s = scale(pixelSize);
  // Descent is negative, so subtracting it adds its depth: 1900, -500 and a gap of 100 at scale
  // 0.01 give a line height of 25.
  return {ascent * s, descent * s, (ascent - descent + gap) * s};
}

float FontFace::advance(int glyph, float pixelSize) const {
  int advanceWidth = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&info_->font, glyph, &advanceWidth, &bearing);
  return advanceWidth * scale(pixelSize);
}

float FontFace::kerning(int left, int right, float pixelSize) const {
  return stbtt_GetGlyphKernAdvance(&info_->font, left, right) * scale(pixelSize);
}

FontFace::GlyphBitmap FontFace::rasterise(int glyph, float pixelSize) const {
  GlyphBitmap out;
  float s = scale(pixelSize);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&info_->font, glyph, s, s, &x0, &y0, &x1, &y1);
  out.width = x1 - x0;
  out.height = y1 - y0;
  out.offset = {x0, y0};
  // Glyphs without ink, such as a space, have an empty box and give an empty bitmap; their width
  // still comes from advance().
  if (out.width <= 0 || out.height <= 0) return GlyphBitmap{};
  out.coverage.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  stbtt_MakeGlyphBitmap(&info_->font, out.coverage.data(), out.width, out.height, out.width, s, s, glyph);
  return out;
}

}  // namespace mechshift::app
