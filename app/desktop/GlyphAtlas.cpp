/*
 * Keeps rasterised glyphs in one texture, filling it left to right in rows and opening a new row
 * below when one runs out of width. A lookup returns the cached entry or rasterises, uploads and
 * records the glyph on the spot. Running out of height only sets a flag, and the reset waits for
 * the next beginFrame, so places handed out earlier in the frame are not overwritten.
 */
#include "app/desktop/GlyphAtlas.h"

#include <algorithm>
#include <vector>

#include "app/desktop/FontFace.h"

namespace mechshift::app {

namespace {

// Blank pixels around each glyph keep linear filtering from bleeding neighbours in.
constexpr int kPadding = 1;

}  // namespace

GlyphAtlas::GlyphAtlas() {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  std::vector<std::uint8_t> blank(static_cast<std::size_t>(kSide) * kSide, 0);
  // Coverage is one byte per pixel with no row padding; GL's default alignment of 4 would misread
  // widths that are not multiples of four.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSide, kSide, 0, GL_RED, GL_UNSIGNED_BYTE, blank.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Coverage is the alpha of white, so text takes its colour from the vertices like everything else.
  const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
}

GlyphAtlas::~GlyphAtlas() { glDeleteTextures(1, &texture_); }

void GlyphAtlas::clear() {
  entries_.clear();
  cursor_ = glm::ivec2(0);
  shelfHeight_ = 0;
  full_ = false;
}

void GlyphAtlas::beginFrame() {
  if (full_) clear();
}

const GlyphAtlas::Entry* GlyphAtlas::find(const FontFace& font, int glyph, int pixelSize) {
  auto key = std::make_pair(glyph, pixelSize);
  if (auto it = entries_.find(key); it != entries_.end()) return &it->second;
  if (full_) return nullptr;

  FontFace::GlyphBitmap bitmap = font.rasterise(glyph, static_cast<float>(pixelSize));
  Entry entry;
  entry.size = {bitmap.width, bitmap.height};
  entry.offset = bitmap.offset;
  // A glyph without pixels is cached as well, but takes no room.
  if (bitmap.width > 0 && bitmap.height > 0) {
    // Too big even for an empty atlas, so full_ stays unset: starting afresh would not help.
    if (bitmap.width + 2 * kPadding > kSide || bitmap.height + 2 * kPadding > kSide) return nullptr;
    // With the cursor at 2030, a glyph 20 wide needs 22 and would end at 2052, past 2048, so it
    // opens a new shelf.
    if (cursor_.x + bitmap.width + 2 * kPadding > kSide) {
      cursor_ = {0, cursor_.y + shelfHeight_};
      shelfHeight_ = 0;
    }
    if (cursor_.y + bitmap.height + 2 * kPadding > kSide) {
      full_ = true;
      return nullptr;
    }
    glm::ivec2 at = cursor_ + glm::ivec2(kPadding);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, at.x, at.y, bitmap.width, bitmap.height, GL_RED, GL_UNSIGNED_BYTE,
                    bitmap.coverage.data());
    entry.uvMin = glm::vec2(at) / static_cast<float>(kSide);
    entry.uvMax = glm::vec2(at + entry.size) / static_cast<float>(kSide);
    cursor_.x += bitmap.width + 2 * kPadding;
    shelfHeight_ = std::max(shelfHeight_, bitmap.height + 2 * kPadding);
  }
  // Map nodes do not move, so the pointer stays good until clear() empties the map.
  return &entries_.emplace(key, entry).first->second;
}

}  // namespace mechshift::app
