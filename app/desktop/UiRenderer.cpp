/*
 * Turns the UI elements into one list of coloured, textured triangles in screen pixels and draws
 * them with a single shader. For each frame, draw clears the lists, walks the elements in order
 * and lets addImage, addSlider and addText queue their triangles through addShape or addQuad; push
 * groups these into batches by texture, and flush uploads and draws them. drawOverlay reuses the
 * same lists for a pass of its own, so it has to be called after draw to end up on top. Textures
 * made from bitmaps are kept between frames and released once their bitmap is gone. Construction,
 * drawing and destruction all need the GL context to be current.
 */
#include "app/desktop/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/desktop/FontFace.h"
#include "app/desktop/SpriteLibrary.h"
#include "app/desktop/TextLayout.h"
#include "app/desktop/UiGeometry.h"
#include "engine/core/Object.h"
#include "engine/platform/Bitmap.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTraversal.h"

namespace mechshift::app {

namespace {

// Positions arrive in pixels from the bottom left and are mapped to clip space: on a 1920 pixel
// wide screen, x = 960 becomes 0 and x = 1920 becomes 1.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aShape;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
out vec2 vLocal;
out vec4 vShape;
void main() {
  vUv = aUv;
  vColour = aColour;
  vLocal = aLocal;
  vShape = aShape;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// In the shaped kinds d is the distance to the outline in pixels, negative inside. Alpha falls
// from full at d = -0.5 to nothing at d = 0.5, which smooths the edge over one pixel without
// multisampling.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
in vec2 vLocal;
in vec4 vShape;
uniform sampler2D uTexture;
out vec4 fragColour;
// vShape: half size in pixels (xy), corner radius or ring thickness (z), kind (w): 0 as drawn,
// 1 a rounded panel lit from above with a soft rim, 2 a disc, 3 a ring.
void main() {
  vec4 colour = vColour * texture(uTexture, vUv);
  int kind = int(vShape.w + 0.5);
  if (kind == 1) {
    vec2 q = abs(vLocal) - vShape.xy + vShape.z;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
    colour.a *= clamp(0.5 - d, 0.0, 1.0);
    float shade = 1.0 + 0.14 * vLocal.y / max(vShape.y, 1.0);
    float rim = smoothstep(-3.0, -0.5, d);
    colour.rgb = mix(colour.rgb * shade, colour.rgb * 0.55, rim * 0.8);
  } else if (kind >= 2) {
    float r = min(vShape.x, vShape.y);
    float d = length(vLocal) - r;
    if (kind == 3) d = abs(d + vShape.z * 0.5) - vShape.z * 0.5;
    colour.a *= clamp(0.5 - d, 0.0, 1.0);
    if (kind == 2) colour.rgb *= 1.0 + 0.16 * vLocal.y / max(r, 1.0) - 0.25 * smoothstep(-3.0, 0.0, d);
  }
  fragColour = colour;
}
)";

// What a control that cannot be used is multiplied by (greyed and half see-through).
constexpr glm::vec4 kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
constexpr glm::vec4 kSliderFill{0.35f, 0.65f, 1.0f, 1.0f};
constexpr glm::vec4 kSliderHandle{0.95f, 0.95f, 0.97f, 1.0f};
// Upper bound for the glyph size addText asks for; text that would come out larger is laid out and
// drawn at this size.
constexpr int kMaxFontPixels = 256;

// The third component of 1 makes the matrix's translation count, so p is moved as a point and not
// as a direction.
glm::vec2 apply(const glm::mat3& m, glm::vec2 p) { return glm::vec2(m * glm::vec3(p, 1.0f)); }

// Whether a control on this object would ignore the pointer.
bool greyedOut(const engine::Object& object) {
  // The first enabled control decides: with an enabled button present, a slider on the same object
  // is not asked.
  if (const auto* button = object.getComponent<engine::Button>(); button && button->enabled())
    return !button->interactable();
  if (const auto* slider = object.getComponent<engine::Slider>(); slider && slider->enabled())
    return !slider->interactable();
  return false;
}

// Expects tightly packed rows of four bytes a pixel, so the alignment of 4 holds for every width.
// The texture stays bound on return.
GLuint makeTexture(int width, int height, const std::uint8_t* rgba) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // No mipmaps are uploaded, and GL's default minifying filter would need them for the texture to
  // be usable.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Without clamping, linear filtering at a border would blend in the opposite edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

}  // namespace

// The font is only pointed to, so it must outlive the renderer. The attribute numbers below have
// to match the locations in the vertex shader, and their offsets follow Vertex.
UiRenderer::UiRenderer(const FontFace* font) : program_(kVertexShader, kFragmentShader), font_(font) {
  const std::uint8_t white[4] = {255, 255, 255, 255};
  // Plain shapes sample this one white pixel, which multiplies their colour by 1 and lets them
  // share the shader with pictures and glyphs.
  white_ = makeTexture(1, 1, white);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  // The buffer must be bound before the pointers are set, as each glVertexAttribPointer call
  // records the buffer bound at that moment in the vertex array.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, colour)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, local)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, shape)));
  glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
  for (auto& [key, picture] : pictures_) glDeleteTextures(1, &picture.texture);
  glDeleteTextures(1, &white_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

// Extends the last batch or starts a new one, and never goes back to an earlier batch with the
// same texture, since that would change what covers what. Panel, label, panel therefore makes
// three batches. Callers push whole triangles with one texture, so no triangle is split between
// batches.
void UiRenderer::push(const Vertex& vertex, GLuint texture) {
  if (batches_.empty() || batches_.back().texture != texture)
    batches_.push_back({texture, static_cast<GLint>(vertices_.size()), 0});
  vertices_.push_back(vertex);
  ++batches_.back().count;
}

void UiRenderer::addShape(const std::array<glm::vec2, 4>& corners, const std::vector<glm::vec2>& unitTriangles,
                          glm::vec4 colour, GLuint texture, Shape shape) {
  // The shape is measured in pixels from the rectangle's centre, so it stays round on any size and turn.
  glm::vec2 size{glm::length(corners[3] - corners[0]), glm::length(corners[1] - corners[0])};
  glm::vec4 outline(size * 0.5f, 0.0f, static_cast<float>(shape));
  // Half the shorter side. A 200 by 40 panel gets 20 and a corner radius of 7; the radius stops
  // growing at 14, when the shorter side reaches 80. A 100 pixel ring is 8 thick.
  float shortest = std::min(size.x, size.y) * 0.5f;
  if (shape == Shape::Rounded) outline.z = std::clamp(shortest * 0.35f, 0.0f, 14.0f);
  if (shape == Shape::Ring) outline.z = std::max(2.0f, shortest * 0.16f);
  // Pictures are stored from their top row down; the unit square counts up from the bottom.
  for (glm::vec2 unit : unitTriangles)
    push({UiGeometry::place(corners, unit), {unit.x, 1.0f - unit.y}, colour, (unit - 0.5f) * size, outline}, texture);
}

// The empty local and shape values select kind 0 in the fragment shader, so the quad gets no
// outline or shading.
void UiRenderer::addQuad(const std::array<glm::vec2, 4>& corners, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 colour,
                         GLuint texture) {
  // Corners bottom left, top left, top right, bottom right; uvMin is the top left of the texture area.
  const Vertex bl{corners[0], {uvMin.x, uvMax.y}, colour, {}, {}}, tl{corners[1], uvMin, colour, {}, {}},
      tr{corners[2], {uvMax.x, uvMin.y}, colour, {}, {}}, br{corners[3], uvMax, colour, {}, {}};
  for (const Vertex& v : {bl, tl, tr, bl, tr, br}) push(v, texture);
}

// Returns the texture for a bitmap, uploading it on first use. A null or empty bitmap gives the
// white pixel, so the element shows as plain colour.
GLuint UiRenderer::pictureTexture(const std::shared_ptr<const engine::Bitmap>& bitmap) {
  if (!bitmap || bitmap->empty()) return white_;
  Picture& picture = pictures_[bitmap.get()];
  // The map is keyed by address, and a new bitmap can be allocated where a dead one was. Comparing
  // with the weak pointer tells them apart; on a mismatch the old texture is replaced.
  if (picture.texture != 0 && picture.source.lock() == bitmap) return picture.texture;
  if (picture.texture != 0) glDeleteTextures(1, &picture.texture);
  picture.source = bitmap;
  picture.texture = makeTexture(bitmap->width(), bitmap->height(), bitmap->pixels().data());
  return picture.texture;
}

// Runs before a frame queues anything, so no batch can refer to a texture deleted here.
void UiRenderer::dropUnusedPictures() {
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    if (it->second.source.expired()) {
      glDeleteTextures(1, &it->second.texture);
      it = pictures_.erase(it);
    } else {
      ++it;
    }
  }
}

// Picks the source in order of precedence: a picture set on the image, then an icon for the sprite
// name, then a plain shape.
void UiRenderer::addImage(const engine::UiElement& element, const engine::Image& image) {
  glm::vec4 colour = image.colour();
  if (greyedOut(*element.object)) colour *= kDisabledTint;
  // A fully transparent image queues nothing, but a slider or text on the same object is still
  // handled by draw.
  if (colour.a <= 0.0f) return;
  auto area = UiGeometry::visibleArea(image.filled(), image.fillMethod(), image.fillAmount());
  auto corners = element.rect->screenCorners();
  if (image.picture()) {
    addShape(corners, area, colour, pictureTexture(image.picture()), Shape::AsDrawn);
    return;
  }
  const std::string& sprite = image.sprite();
  if (const auto& icon = sprites_.picture(sprite)) {
    addShape(corners, area, colour, pictureTexture(icon), Shape::AsDrawn);
    return;
  }
  // The width test comes last and overrides the sprite name: on a 1920 pixel screen, anything at
  // least 1824 wide is drawn as it is. It relies on draw having set screenWidth_ first.
  Shape shape = Shape::Rounded;
  if (sprite == "circle") shape = Shape::Disc;
  if (sprite == "ring") shape = Shape::Ring;
  // Backdrops that fill the screen keep square corners.
  if (sprite == "square" || glm::length(corners[3] - corners[0]) >= screenWidth_ * 0.95f) shape = Shape::AsDrawn;
  addShape(corners, area, colour, white_, shape);
}

// Draws only the fill and the handle; the track is the object's own image, which draw has queued
// before.
void UiRenderer::addSlider(const engine::UiElement& element, const engine::Slider& slider, glm::vec4 trackColour) {
  auto corners = element.rect->screenCorners();
  float value = slider.normalizedValue();
  glm::vec4 tint = greyedOut(*element.object) ? kDisabledTint : glm::vec4(1.0f);
  // Fades the slider along with its track. The alpha passed in is the image's own, before dimming,
  // so a disabled slider is halved once and not twice.
  tint.a *= trackColour.a;
  addShape(corners, UiGeometry::box({0.0f, 0.0f}, {value, 1.0f}), kSliderFill * tint, white_, Shape::AsDrawn);
  // The handle keeps a fixed shape in pixels whatever the slider's length.
  float length = glm::length(corners[3] - corners[0]);
  float thickness = glm::length(corners[1] - corners[0]);
  // The handle's width is divided by the length below.
  if (length <= 0.0f) return;
  // Pixels become a share of the length: at 200 by 20 the half width is 6 pixels, or 0.03, making
  // a handle 12 wide and 30 high. At either end of the range half of it reaches past the
  // rectangle.
  float halfWidth = std::max(4.0f, thickness * 0.3f) / length;
  addShape(corners, UiGeometry::box({value - halfWidth, -0.25f}, {value + halfWidth, 1.25f}), kSliderHandle * tint,
           white_, Shape::AsDrawn);
}

void UiRenderer::addText(const engine::UiElement& element, const engine::Text& text) {
  if (!font_ || text.text().empty() || text.colour().a <= 0.0f) return;
  const glm::mat3 toScreen = element.rect->localToScreen();
  // Canvas units to pixels; glyphs are rasterised at the size they show, so text stays sharp.
  float scale = std::sqrt(std::abs(toScreen[0][0] * toScreen[1][1] - toScreen[0][1] * toScreen[1][0]));
  // The scale is the root of the matrix's area factor, so turning does not change it. Written this
  // way round, the test rejects NaN as well as a collapsed rectangle.
  if (!(scale > 0.0f)) return;
  int pixelSize =
      std::clamp(static_cast<int>(std::lround(static_cast<float>(text.fontSize()) * scale)), 1, kMaxFontPixels);
  engine::UiRect box = element.rect->rect();
  // Wrapping has to compare like with like: at scale 1.5, a font size of 20 is laid out at 30
  // pixels in a box 1.5 times as wide. Dividing by scale below returns the glyph corners to canvas
  // units for the matrix.
  engine::UiRect pixelBox{box.min * scale, box.size * scale};
  TextLayout layout = TextLayout::lay(*font_, text.text(), static_cast<float>(pixelSize), pixelBox, text.alignment());
  const bool upright =
      toScreen[0][1] == 0.0f && toScreen[1][0] == 0.0f && toScreen[0][0] > 0.0f && toScreen[1][1] > 0.0f;
  for (const TextLayout::Glyph& placed : layout.glyphs) {
    const GlyphAtlas::Entry* entry = atlas_.find(*font_, placed.glyph, pixelSize);
    // Glyphs without an image, such as a space, have no quad; the layout has already advanced the
    // pen past them.
    if (!entry || entry->size.x == 0) continue;
    glm::vec2 pen = placed.pen;
    float left = pen.x + static_cast<float>(entry->offset.x);
    // Atlas offsets count downwards while the layout counts upwards, so an offset of -12 puts the
    // top 12 above the baseline.
    float top = pen.y - static_cast<float>(entry->offset.y);
    float right = left + static_cast<float>(entry->size.x);
    float bottom = top - static_cast<float>(entry->size.y);
    std::array<glm::vec2, 4> corners{
        apply(toScreen, glm::vec2(left, bottom) / scale), apply(toScreen, glm::vec2(left, top) / scale),
        apply(toScreen, glm::vec2(right, top) / scale), apply(toScreen, glm::vec2(right, bottom) / scale)};
    // Unrotated glyphs land on whole screen pixels, so their coverage is drawn as it was rasterised.
    if (upright) {
      // One shift for all four corners keeps the glyph's size; rounding each corner separately
      // could stretch it by a pixel.
      glm::vec2 shift = glm::round(corners[1]) - corners[1];
      for (glm::vec2& corner : corners) corner += shift;
    }
    addQuad(corners, entry->uvMin, entry->uvMax, text.colour(), atlas_.texture());
  }
}

void UiRenderer::drawOverlay(const std::string& lines, glm::ivec2 viewport) {
  // Drops what draw left in the lists, which would otherwise be drawn a second time.
  vertices_.clear();
  batches_.clear();
  if (!font_ || lines.empty()) return;
  constexpr float kPixels = 16.0f;
  constexpr glm::vec2 kMargin{8.0f, 8.0f};
  // Grows with the line count: two lines give 2 * 20.8 + 10 = 51.6 pixels.
  const glm::vec2 size{300.0f, kPixels * 1.3f * static_cast<float>(1 + std::count(lines.begin(), lines.end(), '\n')) + 10.0f};
  const glm::vec2 top{kMargin.x, static_cast<float>(viewport.y) - kMargin.y};
  const glm::vec2 bottom = top - glm::vec2(0.0f, size.y);
  addQuad({bottom, top, top + glm::vec2(size.x, 0.0f), bottom + glm::vec2(size.x, 0.0f)}, {0, 0}, {1, 1},
          {0.0f, 0.0f, 0.0f, 0.6f}, white_);
  engine::UiRect box{bottom + glm::vec2(6.0f, 4.0f), size - glm::vec2(12.0f, 8.0f)};
  TextLayout layout = TextLayout::lay(*font_, lines, kPixels, box, engine::TextAlignment::UpperLeft);
  for (const TextLayout::Glyph& placed : layout.glyphs) {
    const GlyphAtlas::Entry* entry = atlas_.find(*font_, placed.glyph, static_cast<int>(kPixels));
    if (!entry || entry->size.x == 0) continue;
    glm::vec2 tl = glm::round(placed.pen + glm::vec2(entry->offset.x, -entry->offset.y));
    glm::vec2 br = tl + glm::vec2(entry->size.x, -entry->size.y);
    addQuad({glm::vec2(tl.x, br.y), tl, glm::vec2(br.x, tl.y), br}, entry->uvMin, entry->uvMax,
            {1.0f, 1.0f, 0.6f, 1.0f}, atlas_.texture());
  }
  flush(viewport);
}

// Sets the GL state it depends on and does not restore it, so whatever draws next must set depth
// testing, culling and blending for itself.
void UiRenderer::flush(glm::ivec2 viewport) {
  if (vertices_.empty()) return;
  glViewport(0, 0, viewport.x, viewport.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5 =
  // 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.use();
  glUniform2f(program_.uniform("uScreen"), static_cast<float>(viewport.x), static_cast<float>(viewport.y));
  program_.set("uTexture", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  // With depth testing off, later batches cover earlier ones, so the order must be kept.
  for (const Batch& batch : batches_) {
    glBindTexture(GL_TEXTURE_2D, batch.texture);
    glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
  }
  glBindVertexArray(0);
}

void UiRenderer::draw(glm::ivec2 viewport) {
  screenWidth_ = static_cast<float>(viewport.x);
  vertices_.clear();
  batches_.clear();
  atlas_.beginFrame();
  dropUnusedPictures();
  for (const engine::UiElement& element : engine::UiTraversal::drawOrder()) {
    // Stays opaque white for a slider whose object has no enabled image. Within one object the
    // image lies lowest, then the slider, then the text.
    glm::vec4 trackColour(1.0f);
    if (const auto* image = element.object->getComponent<engine::Image>(); image && image->enabled()) {
      addImage(element, *image);
      trackColour = image->colour();
    }
    if (const auto* slider = element.object->getComponent<engine::Slider>(); slider && slider->enabled())
      addSlider(element, *slider, trackColour);
    if (const auto* text = element.object->getComponent<engine::Text>(); text && text->enabled())
      addText(element, *text);
  }
  flush(viewport);
}

}  // namespace mechshift::app
