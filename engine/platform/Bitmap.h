#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// A picture in memory: 8-bit RGBA pixels, rows from the top. Decodes PNG and JPEG files and encodes PNG
// (downloaded promotion pictures are kept as PNG whatever they arrived as).
class Bitmap {
 public:
  static constexpr int kMaxSide = 8192;

  Bitmap() = default;
  // A transparent black picture; sides are clamped to [0, kMaxSide].
  Bitmap(int width, int height);

  // A PNG or JPEG file's picture, or nothing (with the decoder's reason in `error`) for anything else,
  // for a damaged file or for one larger than kMaxSide on a side.
  static std::optional<Bitmap> decode(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
  std::vector<std::uint8_t> encodePng() const;

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  // width * height * 4 bytes, R G B A.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  std::vector<std::uint8_t>& pixels() { return pixels_; }

  struct Rgba {
    std::uint8_t r, g, b, a;
    friend bool operator==(const Rgba&, const Rgba&) = default;
  };
  Rgba pixel(int x, int y) const;
  void setPixel(int x, int y, Rgba colour);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
