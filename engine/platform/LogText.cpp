/*
 * Escapes one byte at a time, so `limit` counts input bytes and the result can be longer.
 */
#include "engine/platform/LogText.h"

namespace engine {

std::string logExcerpt(std::string_view text, std::size_t limit) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::string_view shown = text.substr(0, limit);
  std::string out;
  out.reserve(shown.size() + 32);
  for (char c : shown) {
    const auto u = static_cast<unsigned char>(c);
    // Doubled so that a typed \x0a, shown as \\x0a, cannot be mistaken for an escaped newline.
    if (u == '\\') {
      out += "\\\\";
    } else if (u < 0x20 || u > 0x7e) {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 0xf];
    } else {
      out += c;
    }
  }
  if (text.size() > shown.size())
    out += "... (" + std::to_string(text.size() - shown.size()) + " more bytes)";
  return out;
}

}  // namespace engine
