/*
 * Places the glyphs of a UTF-8 text inside a rectangle. lay decodes the bytes, splits them into
 * paragraphs and words, measures each word, fills lines greedily up to the box width, and then
 * walks the lines again to give every glyph a pen position on its baseline. Measuring and placing
 * must add up the same advances and kerning, or right-aligned and centred lines would miss their
 * edge. The y axis points up, so later lines have smaller y.
 */
#include "app/desktop/TextLayout.h"

#include <algorithm>

#include "app/desktop/FontFace.h"

namespace mechshift::app {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct Word {
  std::vector<int> glyphs;
  float width = 0.0f;
};

// Points at words owned by the list in lay, which must not grow any more once lines are being
// built.
struct Line {
  std::vector<const Word*> words;
  float width = 0.0f;
};

// Kerning is applied between neighbours inside the word, not across the spaces around it; -1 marks
// that there is no glyph before.
Word measure(const FontFace& font, std::u32string_view text, float size) {
  Word word;
  int previous = -1;
  for (char32_t c : text) {
    int glyph = font.glyphIndex(c);
    if (previous >= 0) word.width += font.kerning(previous, glyph, size);
    word.width += font.advance(glyph, size);
    word.glyphs.push_back(glyph);
    previous = glyph;
  }
  return word;
}

enum class Horizontal { Left, Centre, Right };
enum class Vertical { Top, Middle, Bottom };

Horizontal horizontalOf(engine::TextAlignment a) {
  switch (a) {
    case engine::TextAlignment::UpperLeft:
    case engine::TextAlignment::MiddleLeft:
    case engine::TextAlignment::LowerLeft:
      return Horizontal::Left;
    case engine::TextAlignment::UpperRight:
    case engine::TextAlignment::MiddleRight:
    case engine::TextAlignment::LowerRight:
      return Horizontal::Right;
    default:
      return Horizontal::Centre;
  }
}

Vertical verticalOf(engine::TextAlignment a) {
  switch (a) {
    case engine::TextAlignment::UpperLeft:
    case engine::TextAlignment::UpperCenter:
    case engine::TextAlignment::UpperRight:
      return Vertical::Top;
    case engine::TextAlignment::LowerLeft:
    case engine::TextAlignment::LowerCenter:
    case engine::TextAlignment::LowerRight:
      return Vertical::Bottom;
    default:
      return Vertical::Middle;
  }
}

}  // namespace

std::u32string TextLayout::decodeUtf8(std::string_view utf8) {
  std::u32string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    // The top bits of the lead byte tell how many bytes follow. A stray continuation byte or a
    // lead of 0xF8 and above gives -1.
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= utf8.size()) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // The mask keeps the lead's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 further bytes. For C3 A9
    // that is 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (!ok || c < kSmallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(kReplacement);
      // Skips just one byte, so a good character after a broken lead survives: C3 41 becomes the
      // replacement and then 'A'.
      ++i;
      continue;
    }
    out.push_back(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

TextLayout TextLayout::lay(const FontFace& font, std::string_view utf8, float pixelSize, const engine::UiRect& box,
                           engine::TextAlignment alignment) {
  TextLayout layout;
  // Written as a negated comparison so that a NaN size is turned away too.
  if (utf8.empty() || !(pixelSize > 0.0f)) return layout;
  const std::u32string text = decodeUtf8(utf8);
  const float space = font.advance(font.glyphIndex(U' '), pixelSize);
  const bool wraps = box.width() > 0.0f;

  // Words are kept in one list so the lines can point at them.
  std::vector<Word> words;
  // Paragraphs hold indices, not pointers, because the word list still grows here and may move its
  // contents.
  std::vector<std::vector<std::size_t>> paragraphs(1);
  std::size_t start = 0;
  // The extra turn at i == text.size() closes the last word.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != U' ' && text[i] != U'\n') continue;
    // Runs of spaces make no empty words, so repeated and leading spaces collapse.
    if (i > start) {
      words.push_back(measure(font, std::u32string_view(text).substr(start, i - start), pixelSize));
      paragraphs.back().push_back(words.size() - 1);
    }
    if (i < text.size() && text[i] == U'\n') paragraphs.emplace_back();
    start = i + 1;
  }

  std::vector<Line> lines;
  for (const auto& paragraph : paragraphs) {
    // An empty paragraph still gets its line: "a\n\nb" takes three.
    lines.emplace_back();
    for (std::size_t index : paragraph) {
      const Word& word = words[index];
      Line* line = &lines.back();
      // In a box 100 wide, words of 60 and 40 with a space of 5 need 105, so the second wraps. A
      // word wider than the box stays whole on its own line and sticks out.
      if (wraps && !line->words.empty() && line->width + space + word.width > box.width()) {
        lines.emplace_back();
        // Fetched again because emplace_back may have moved the lines.
        line = &lines.back();
      }
      line->width += (line->words.empty() ? 0.0f : space) + word.width;
      line->words.push_back(&word);
    }
  }

  const FontFace::LineMetrics metrics = font.lineMetrics(pixelSize);
  const float blockHeight = metrics.lineHeight * static_cast<float>(lines.size());
  float top = box.max().y;
  switch (verticalOf(alignment)) {
    case Vertical::Top:
      break;
    case Vertical::Middle:
      top = box.center().y + blockHeight * 0.5f;
      break;
    case Vertical::Bottom:
      top = box.min.y + blockHeight;
      break;
  }
  const Horizontal horizontal = horizontalOf(alignment);
  layout.lineCount = static_cast<int>(lines.size());
  // With line height 20, ascent 14 and descent -4, the spare 2 is split evenly and the first
  // baseline lies 1 + 14 = 15 below top.
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const Line& line = lines[n];
    layout.width = std::max(layout.width, line.width);
    float x = horizontal == Horizontal::Left    ? box.min.x
              : horizontal == Horizontal::Right ? box.max().x - line.width
                                                : box.center().x - line.width * 0.5f;
    // Lines sit in equal bands; the glyphs centre in theirs the way the font's ascent and descent share it.
    float baseline = top - metrics.lineHeight * static_cast<float>(n) -
                     (metrics.lineHeight - (metrics.ascent - metrics.descent)) * 0.5f - metrics.ascent;
    for (std::size_t w = 0; w < line.words.size(); ++w) {
      if (w > 0) x += space;
      int previous = -1;
      for (int glyph : line.words[w]->glyphs) {
        if (previous >= 0) x += font.kerning(previous, glyph, pixelSize);
        layout.glyphs.push_back({glyph, {x, baseline}});
        x += font.advance(glyph, pixelSize);
        previous = glyph;
      }
    }
  }
  return layout;
}

}  // namespace mechshift::app
