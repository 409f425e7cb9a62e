/*
 * Checks text layout and fill geometry by calling them directly and comparing the numbers they
 * return, without drawing anything. The text tests measure strings with the loaded font itself, so
 * their expectations hold for whatever face is found, and they are skipped when there is none. The
 * geometry tests work in a unit square whose y axis points up, first on which part of it stays
 * visible and then on how its points land on a rotated rectangle.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/desktop/FontFace.h"
#include "app/desktop/TextLayout.h"
#include "app/desktop/UiGeometry.h"

namespace {

using engine::TextAlignment;
using engine::UiRect;
using mechshift::app::FontFace;
using mechshift::app::TextLayout;
using mechshift::app::UiGeometry;

// Each byte that fits no valid sequence becomes one U+FFFD of its own, so the three-byte surrogate
// gives three, and decoding resumes at the very next byte, which keeps the bracket after a lone
// C3.
TEST(Utf8, DecodesCharactersAndReplacesMalformedBytes) {
  struct Case {
    std::string bytes;
    std::u32string expected;
  };
  // The first literal is split before the "e" because a hex escape takes in every hex digit that
  // follows, so \x9F would swallow it.
  const Case cases[] = {
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       U"Grüße"},
      {"\xE2\x80\x93", U"\u2013"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"a\xC3", U"a\uFFFD"},                    // cut short at the end
      {"\xC3(", U"\uFFFD("},                    // continuation missing
      {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong slash
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate half
      {"\x80x", U"\uFFFDx"},                    // stray continuation byte
  };
  for (const Case& c : cases) EXPECT_EQ(TextLayout::decodeUtf8(c.bytes), c.expected) << c.bytes;
}

class TextLayoutTest : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test body from running, so the tests can dereference font without
  // checking it.
  void SetUp() override {
    font = FontFace::load(FontFace::defaultPath());
    if (!font) GTEST_SKIP() << "no UI font at " << FontFace::defaultPath();
  }
  float advanceOf(char32_t c, float size) const { return font->advance(font->glyphIndex(c), size); }
  // Lines by their baselines, top first.
  static std::vector<float> baselines(const TextLayout& layout) {
    std::vector<float> out;
    // Compares only with the last baseline kept, so it relies on glyphs being stored line by line.
    // An empty line has no glyph and so leaves no entry here.
    for (const auto& g : layout.glyphs)
      if (out.empty() || std::abs(out.back() - g.pen.y) > 0.01f) out.push_back(g.pen.y);
    return out;
  }
  std::unique_ptr<FontFace> font;
};

TEST_F(TextLayoutTest, WrapsBetweenWordsAndAtLineBreaks) {
  const float size = 20.0f;
  float oneTwo = 0.0f;
  for (char32_t c : std::u32string(U"one two")) oneTwo += advanceOf(c, size);
  // Two units of slack let "one two" fit despite rounding, yet leave too little room for "three".
  UiRect box{{0.0f, 0.0f}, {oneTwo + 2.0f, 200.0f}};

  TextLayout wrapped = TextLayout::lay(*font, "one two three", size, box, TextAlignment::UpperLeft);
  EXPECT_EQ(wrapped.lineCount, 2);
  // Three, three and five letters make 11, so "three" begins at index 6, which the pen check below
  // uses.
  EXPECT_EQ(wrapped.glyphs.size(), 11u) << "spaces at the breaks take no glyph";
  EXPECT_LE(wrapped.width, box.width());
  ASSERT_EQ(baselines(wrapped).size(), 2u);
  EXPECT_NEAR(baselines(wrapped)[0] - baselines(wrapped)[1], font->lineMetrics(size).lineHeight, 0.01f);
  EXPECT_FLOAT_EQ(wrapped.glyphs[6].pen.x, 0.0f) << "'three' starts the second line";

  TextLayout broken = TextLayout::lay(*font, "one\n\ntwo", size, box, TextAlignment::UpperLeft);
  EXPECT_EQ(broken.lineCount, 3) << "an empty line still takes its height";
  EXPECT_EQ(broken.glyphs.size(), 6u);

  // The lines are "a", the long word and "b". The layout's width is that of its widest line, so it
  // can exceed the rectangle.
  TextLayout long_ = TextLayout::lay(*font, "a Supercalifragilistic b", size, {{0.0f, 0.0f}, {40.0f, 100.0f}},
                                     TextAlignment::UpperLeft);
  EXPECT_EQ(long_.lineCount, 3) << "the long word gets a line of its own and overflows it";
  EXPECT_GT(long_.width, 40.0f);

  TextLayout unbounded =
      TextLayout::lay(*font, "one two three", size, {{0.0f, 0.0f}, {0.0f, 0.0f}}, TextAlignment::MiddleCenter);
  EXPECT_EQ(unbounded.lineCount, 1) << "a rectangle without width does not wrap";

  EXPECT_TRUE(TextLayout::lay(*font, "", size, box, TextAlignment::UpperLeft).glyphs.empty());
}

TEST_F(TextLayoutTest, AlignsTheBlockInsideItsRectangle) {
  const float size = 24.0f;
  const UiRect box{{-150.0f, -40.0f}, {300.0f, 80.0f}};
  // Descent is negative, so ascent minus descent is the glyph height, and what the line height
  // adds to it is split evenly above and below. With ascent 18, descent -6 and line height 30, the
  // band's top lies 18 + 3 = 21 above the pen.
  const auto metrics = font->lineMetrics(size);
  struct Case {
    TextAlignment alignment;
    int horizontal;  // -1 left, 0 centre, 1 right
    int vertical;    // 1 top, 0 middle, -1 bottom
  };
  const Case cases[] = {
      {TextAlignment::UpperLeft, -1, 1},  {TextAlignment::UpperCenter, 0, 1},  {TextAlignment::UpperRight, 1, 1},
      {TextAlignment::MiddleLeft, -1, 0}, {TextAlignment::MiddleCenter, 0, 0}, {TextAlignment::MiddleRight, 1, 0},
      {TextAlignment::LowerLeft, -1, -1}, {TextAlignment::LowerCenter, 0, -1}, {TextAlignment::LowerRight, 1, -1},
  };
  for (const Case& c : cases) {
    TextLayout layout = TextLayout::lay(*font, "Level", size, box, c.alignment);
    ASSERT_EQ(layout.glyphs.size(), 5u);
    float left = layout.glyphs.front().pen.x;
    // A pen marks where its glyph starts, so the last advance is added to reach the line's right
    // end.
    float right = layout.glyphs.back().pen.x + font->advance(layout.glyphs.back().glyph, size);
    float expectedLeft = c.horizontal < 0   ? box.min.x
                         : c.horizontal > 0 ? box.max().x - layout.width
                                            : box.center().x - layout.width / 2;
    EXPECT_NEAR(left, expectedLeft, 0.01f) << static_cast<int>(c.alignment);
    EXPECT_NEAR(right - left, layout.width, 0.01f);
    // The line's band (one line height) sits at the top, middle or bottom of the box.
    float bandTop =
        layout.glyphs.front().pen.y + metrics.ascent + (metrics.lineHeight - (metrics.ascent - metrics.descent)) / 2;
    float expectedTop = c.vertical > 0   ? box.max().y
                        : c.vertical < 0 ? box.min.y + metrics.lineHeight
                                         : box.center().y + metrics.lineHeight / 2;
    EXPECT_NEAR(bandTop, expectedTop, 0.01f) << static_cast<int>(c.alignment);
  }
}

TEST_F(TextLayoutTest, CharactersTheFaceLacksStillTakeAPlace) {
  // The middle bytes are well-formed UTF-8 for U+FFFF, a noncharacter, so this tests a missing
  // glyph and not a decoding error.
  TextLayout layout = TextLayout::lay(*font,
                                      "a\xEF\xBF\xBF"
                                      "b",
                                      20.0f, {{0, 0}, {500, 50}}, TextAlignment::UpperLeft);
  ASSERT_EQ(layout.glyphs.size(), 3u);
  EXPECT_EQ(layout.glyphs[1].glyph, 0) << "the font's missing-character box";
  EXPECT_GT(layout.glyphs[2].pen.x, layout.glyphs[1].pen.x);
}

// Winding does not matter, but overlapping triangles count twice, so a matching sum also speaks
// against overlaps.
double area(const std::vector<glm::vec2>& triangles) {
  double sum = 0.0;
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    glm::vec2 a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    sum += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
  }
  return sum;
}

TEST(UiGeometry, FilledImagesShowTheirShareFromTheMethodsOrigin) {
  using engine::FillMethod;
  struct Case {
    bool filled;
    FillMethod method;
    float amount;
    double area;
    glm::vec2 low, high;  // bounds every point must keep to
  };
  // At 0.125 the sweep ends exactly on the top right corner, giving one triangle of 0.5 * 0.5 / 2
  // = 0.125, and at 0.375 on the bottom right one. Amounts above 1 count as 1.
  const Case cases[] = {
      {false, FillMethod::Horizontal, 0.2f, 1.0, {0, 0}, {1, 1}},  // amount ignored unless filled
      {true, FillMethod::Horizontal, 0.3f, 0.3, {0, 0}, {0.3f, 1}},
      {true, FillMethod::Vertical, 0.7f, 0.7, {0, 0}, {1, 0.7f}},
      {true, FillMethod::Radial360, 0.25f, 0.25, {0.5f, 0.5f}, {1, 1}},  // clockwise from the top
      {true, FillMethod::Radial360, 0.5f, 0.5, {0.5f, 0}, {1, 1}},
      {true, FillMethod::Radial360, 0.125f, 0.125, {0.5f, 0.5f}, {1, 1}},
      {true, FillMethod::Radial360, 0.375f, 0.375, {0.5f, 0}, {1, 1}},
      {true, FillMethod::Radial360, 1.0f, 1.0, {0, 0}, {1, 1}},
      {true, FillMethod::Vertical, 0.0f, 0.0, {0, 0}, {1, 1}},
      {true, FillMethod::Horizontal, 3.0f, 1.0, {0, 0}, {1, 1}},
  };
  for (const Case& c : cases) {
    auto triangles = UiGeometry::visibleArea(c.filled, c.method, c.amount);
    EXPECT_EQ(triangles.size() % 3, 0u);
    EXPECT_NEAR(area(triangles), c.area, 1e-5) << static_cast<int>(c.method) << " " << c.amount;
    // The area alone would also match a share taken from the wrong side, so the bounds pin down
    // where it lies.
    for (glm::vec2 p : triangles) {
      EXPECT_GE(p.x, c.low.x - 1e-5f);
      EXPECT_GE(p.y, c.low.y - 1e-5f);
      EXPECT_LE(p.x, c.high.x + 1e-5f);
      EXPECT_LE(p.y, c.high.y + 1e-5f);
    }
  }
}

// In a square, area follows the angle exactly only at multiples of 45 degrees, so this checks the
// end point instead.
TEST(UiGeometry, RadialFillsSweepByAngle) {
  // 0.9 of a turn clockwise from the top ends at 324 degrees, on the top edge left of the centre.
  auto triangles = UiGeometry::visibleArea(true, engine::FillMethod::Radial360, 0.9f);
  ASSERT_FALSE(triangles.empty());
  // Relies on triangles being emitted in sweep order with the end point last. Here x is about 0.5
  // - 0.363 = 0.137.
  glm::vec2 end = triangles.back();
  EXPECT_NEAR(end.y, 1.0f, 1e-5f);
  EXPECT_NEAR(end.x, 0.5f - 0.5f * std::tan(glm::radians(36.0f)), 1e-5f);
}

TEST(UiGeometry, UnitPointsFollowRotatedCorners) {
  // A 100 x 50 rectangle turned a quarter turn counter-clockwise about (0, 0).
  std::array<glm::vec2, 4> corners{glm::vec2(0, 0), glm::vec2(-50, 0), glm::vec2(-50, 100), glm::vec2(0, 100)};
  // Corners run lower left, upper left, upper right, lower right before the turn, so {1, 0} picks
  // the fourth and {0.5, 1} falls midway between the second and third.
  EXPECT_EQ(UiGeometry::place(corners, {0, 0}), glm::vec2(0, 0));
  EXPECT_EQ(UiGeometry::place(corners, {1, 0}), glm::vec2(0, 100));
  EXPECT_EQ(UiGeometry::place(corners, {0.5f, 1}), glm::vec2(-50, 50));
}

}  // namespace
