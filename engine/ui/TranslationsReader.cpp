/*
 * Parses a JSON object of objects of strings straight into the translation tables, in one forward
 * pass with no document tree in between. The reader holds a read position and an end, and its
 * helpers step over what they accept and return false at the first mismatch. That false travels up
 * through the nested callbacks, so one error anywhere rejects the whole text. The position is not
 * restored after a failure, so a reader serves for a single parse.
 */
#include "engine/ui/TranslationsReader.h"

#include <cstdint>

namespace engine {

namespace {

class Reader {
 public:
  // Bytes are read as unsigned, so comparisons such as c >= 0x80 work even where char is signed.
  explicit Reader(std::string_view json)
      : at_(reinterpret_cast<const unsigned char*>(json.data())), end_(at_ + json.size()) {}

  bool file(TranslationTables& out) {
    // The text may open with the UTF-8 byte order mark EF BB BF. An EF without the other two bytes
    // is refused here, which also makes the skip of three below stay in range.
    if (at_ != end_ && *at_ == 0xEF && !(end_ - at_ >= 3 && at_[1] == 0xBB && at_[2] == 0xBF)) return false;
    if (at_ != end_ && *at_ == 0xEF) at_ += 3;
    space();
    if (!object([&](std::string& language) {
          TranslationTable& table = out[language];
          // A language that appears twice keeps only its last table; the two are not merged.
          table.clear();
          return object([&](std::string& term) {
            std::string text;
            if (!take('"') || !string(text)) return false;
            // The last text wins for a repeated term. The name can be moved from because object()
            // clears it before reading the next one.
            table.insert_or_assign(std::move(term), std::move(text));
            return true;
          });
        }))
      return false;
    space();
    // A NUL byte ends the text, as it did for the general JSON parser the file was read with before.
    return at_ == end_ || *at_ == 0;
  }

 private:
  // {"name": value, ...}, each value read by `value` (with the name, which it may take).
  template <typename Value>
  bool object(Value&& value) {
    if (!take('{')) return false;
    space();
    if (take('}')) return true;
    std::string name;
    while (true) {
      name.clear();
      if (!take('"') || !string(name)) return false;
      space();
      if (!take(':')) return false;
      space();
      if (!value(name)) return false;
      space();
      if (take('}')) return true;
      // After a comma the loop insists on another name, so a trailing comma as in {"a": "b",} is
      // an error.
      if (!take(',')) return false;
      space();
    }
  }

  void space() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\n' || *at_ == '\r')) ++at_;
  }
  bool take(unsigned char c) {
    if (at_ == end_ || *at_ != c) return false;
    ++at_;
    return true;
  }

  // The rest of a string after its opening quote. Plain characters and UTF-8 sequences are copied in
  // runs, up to the next escape or the closing quote.
  bool string(std::string& out) {
    // Start of the bytes accepted but not yet copied to out.
    const unsigned char* run = at_;
    while (true) {
      if (at_ == end_) return false;
      const unsigned char c = *at_;
      if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
        ++at_;
        continue;
      }
      if (c >= 0x80) {
        // A multi-byte character is checked as a whole and stays in the run, so malformed UTF-8
        // never reaches the tables.
        const int length = sequenceLength();
        if (length == 0) return false;
        at_ += length;
        continue;
      }
      // Reached at a quote, a backslash or a control character. For a\nb the run "a" is copied
      // here, escape() adds the line feed, and a new run starts at b.
      out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(at_ - run));
      ++at_;
      if (c == '"') return true;
      if (c < 0x20 || !escape(out)) return false;  // control characters must be escaped
      run = at_;
    }
  }

  bool escape(std::string& out) {
    if (at_ == end_) return false;
    switch (*at_++) {
      case '"':
        out += '"';
        return true;
      case '\\':
        out += '\\';
        return true;
      case '/':
        out += '/';
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        break;
      default:
        return false;
    }
    std::uint32_t code = 0;
    if (!hex(code)) return false;
    if (code >= 0xDC00 && code <= 0xDFFF) return false;  // a low surrogate with no high one before it
    if (code >= 0xD800 && code <= 0xDBFF) {
      std::uint32_t low = 0;
      if (!take('\\') || !take('u') || !hex(low) || low < 0xDC00 || low > 0xDFFF) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    encode(code, out);
    return true;
  }

  bool hex(std::uint32_t& code) {
    // Checked once for all four digits, so the loop can read without testing for the end.
    if (end_ - at_ < 4) return false;
    for (int i = 0; i < 4; ++i) {
      const unsigned char c = *at_++;
      std::uint32_t digit;
      if (c >= '0' && c <= '9')
        digit = c - '0';
      else if (c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
      else
        return false;
      // Shifts in one digit at a time, so the caller must pass zero: 00E9 goes through 0, 0, 0xE
      // and ends as 0xE9.
      code = code << 4 | digit;
    }
    return true;
  }

  // Writes a code point as one to four UTF-8 bytes, six bits to each byte after the first. 0xE9
  // becomes 0xC0 | 3 and 0x80 | 0x29, which is C3 A9. Surrogates do not get here, since escape()
  // refuses or combines them.
  static void encode(std::uint32_t code, std::string& out) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | code >> 6);
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | code >> 12);
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | code >> 18);
      out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // The length of the well-formed UTF-8 sequence at the read position (no overlong forms, no
  // surrogates, nothing past U+10FFFF), or 0.
  int sequenceLength() const {
    const unsigned char lead = *at_;
    int more;
    unsigned char low = 0x80, high = 0xBF;  // the range of the byte after the lead
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2;
      // Narrower second bytes shut out the forms the lead byte alone cannot: overlong ones after
      // E0 and F0, surrogates after ED, and values past U+10FFFF after F4.
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      // Covers stray continuation bytes, C0 and C1, which could only begin overlong forms, and F5
      // upwards.
      return 0;
    }
    // The sequence needs 1 + more bytes, so a three-byte character with two bytes left is refused
    // before anything past the end is read.
    if (end_ - at_ <= more) return 0;
    for (int i = 1; i <= more; ++i) {
      const unsigned char c = at_[i];
      if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return 0;
    }
    return 1 + more;
  }

  const unsigned char* at_;
  const unsigned char* end_;
};

}  // namespace

std::optional<TranslationTables> readTranslations(std::string_view json) {
  TranslationTables tables;
  // Tables filled before the error are dropped with the local variable, so callers get all of the
  // text or nothing.
  if (!Reader(json).file(tables)) return std::nullopt;
  return tables;
}

}  // namespace engine
