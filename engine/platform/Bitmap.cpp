#include "engine/platform/Bitmap.h"

// The stb coders are compiled here and nowhere else, static so that another copy elsewhere in the
// program cannot clash with ours, and limited to the formats the game reads.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

bool isPng(std::span<const std::uint8_t> b) {
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return b.size() >= sizeof kSignature && std::equal(std::begin(kSignature), std::end(kSignature), b.begin());
}

bool isJpeg(std::span<const std::uint8_t> b) { return b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff; }

void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

Bitmap::Bitmap(int width, int height)
    : width_(std::clamp(width, 0, kMaxSide)),
      height_(std::clamp(height, 0, kMaxSide)),
      pixels_(static_cast<std::size_t>(width_) * height_ * 4, 0) {}

std::optional<Bitmap> Bitmap::decode(std::span<const std::uint8_t> bytes, std::string* error) {
  auto fail = [&](const char* reason) -> std::optional<Bitmap> {
    if (error) *error = reason && *reason ? reason : "damaged image";
    return std::nullopt;
  };
  // stb reads many formats; only the two the game deals in are let through.
  if (!isPng(bytes) && !isJpeg(bytes)) return fail("not a PNG or JPEG image");
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return fail("image too large");
  int length = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  // Check the size before decoding so a small file cannot claim a huge picture.
  if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) return fail(stbi_failure_reason());
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return fail("image too large");
  unsigned char* data = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
  if (!data) return fail(stbi_failure_reason());
  Bitmap bitmap(width, height);
  std::memcpy(bitmap.pixels_.data(), data, bitmap.pixels_.size());
  stbi_image_free(data);
  return bitmap;
}

std::vector<std::uint8_t> Bitmap::encodePng() const {
  std::vector<std::uint8_t> out;
  if (empty()) return out;
  stbi_write_png_to_func(appendBytes, &out, width_, height_, 4, pixels_.data(), width_ * 4);
  return out;
}

Bitmap::Rgba Bitmap::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Bitmap::setPixel(int x, int y, Rgba colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  p[0] = colour.r;
  p[1] = colour.g;
  p[2] = colour.b;
  p[3] = colour.a;
}

}  // namespace engine
