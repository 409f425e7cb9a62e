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

std::uint8_t byteAt(std::span<const std::uint8_t> b, std::size_t at) { return at < b.size() ? b[at] : 0; }

long segmentLength(std::span<const std::uint8_t> b, std::size_t marker) {
  return long{byteAt(b, marker + 2)} << 8 | byteAt(b, marker + 3);
}

// Reads the tables of a DHT segment the way the decoder does (table after table while the segment's
// count says bytes remain, even past its end) and tells whether each holds at most 256 codes that fit
// the code space; `after` is where the decoder goes on.
// Which Huffman tables (DC 0-3, AC 0-3) a JPEG has defined so far.
struct DefinedTables {
  bool dc[4] = {};
  bool ac[4] = {};
};

bool dhtFits(std::span<const std::uint8_t> b, std::size_t marker, std::size_t& after, DefinedTables& defined) {
  std::size_t at = marker + 4;
  for (long remaining = segmentLength(b, marker) - 2; remaining > 0 && at < b.size();) {
    const std::uint8_t id = b[at];
    if ((id >> 4) == 0) defined.dc[id & 3] = true;
    if ((id >> 4) == 1) defined.ac[id & 3] = true;
    std::size_t codes = 0;
    // Codes of length i take 2^(16-i) of the 2^16 code space; a table asking for more than there is
    // cannot be canonical, and the decoder in use then reads a symbol far past its table.
    std::uint64_t space = 0;
    for (std::size_t i = 1; i <= 16; ++i) {
      codes += byteAt(b, at + i);
      space += std::uint64_t{byteAt(b, at + i)} << (16 - i);
    }
    if (codes > 256 || space > (1u << 16)) return false;
    at += 17 + codes;
    remaining -= static_cast<long>(17 + codes);
  }
  after = at;
  return true;
}

// Whether a scan uses only Huffman tables defined before it. The decoder in use would otherwise decode
// with a table it never filled in and read a symbol at a random index (found by fuzzing). Which tables
// a scan uses: both in a sequential JPEG; in a progressive one the DC table for a first DC scan, the AC
// table for an AC scan, none for a DC refinement.
bool scanTablesDefined(std::span<const std::uint8_t> b, std::size_t marker, bool progressive,
                       const DefinedTables& defined) {
  const std::size_t count = byteAt(b, marker + 4);
  const std::size_t selectors = marker + 5;
  const std::uint8_t spectralStart = byteAt(b, selectors + 2 * count);
  const std::uint8_t approximationHigh = byteAt(b, selectors + 2 * count + 2) >> 4;
  const bool usesDc = !progressive || (spectralStart == 0 && approximationHigh == 0);
  const bool usesAc = !progressive || spectralStart != 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t tables = byteAt(b, selectors + 2 * i + 1);
    if (usesDc && !defined.dc[(tables >> 4) & 3]) return false;
    if (usesAc && !defined.ac[tables & 3]) return false;
  }
  return true;
}

// Whether every Huffman table a JPEG defines holds at most 256 codes that fit the code space, and every
// scan uses defined tables only. The stb decoder in use does not
// check these: it writes past its tables, or decodes with one it never filled in (found by fuzzing); a
// file that breaks them is damaged.
// Up to the first scan the segments are followed as the decoder reads them; after it, where the decoder
// stands depends on the picture data, so every DHT marker there is checked (in entropy-coded data a
// 0xff byte is never followed by 0xc4 unless it is one).
bool huffmanTablesFit(std::span<const std::uint8_t> b) {
  DefinedTables defined;
  bool progressive = false;
  std::size_t at = 2;
  while (at + 1 < b.size()) {
    const std::uint8_t marker = b[at + 1];
    // The decoder skips stray bytes and fill bytes between segments.
    if (b[at] != 0xff || marker == 0xff) {
      ++at;
      continue;
    }
    if (marker == 0xd9) return true;
    if (marker == 0x01 || marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7)) {
      at += 2;
      continue;
    }
    if (marker == 0xc4) {
      if (!dhtFits(b, at, at, defined)) return false;
      continue;
    }
    if (marker == 0xc2) progressive = true;
    if (marker == 0xda && !scanTablesDefined(b, at, progressive, defined)) return false;
    if (marker == 0xdb) {
      // Quantisation tables, read like the Huffman ones: 65 or 129 bytes each while bytes remain.
      std::size_t table = at + 4;
      for (long remaining = segmentLength(b, at) - 2; remaining > 0 && table < b.size();) {
        const long size = (b[table] >> 4) != 0 ? 129 : 65;
        table += static_cast<std::size_t>(size);
        remaining -= size;
      }
      at = table;
      continue;
    }
    at += 2 + static_cast<std::size_t>(segmentLength(b, at));
    if (marker == 0xda) break;
  }
  for (; at + 1 < b.size(); ++at) {
    std::size_t ignored = 0;
    if (b[at] != 0xff) continue;
    if (b[at + 1] == 0xc4 && !dhtFits(b, at, ignored, defined)) return false;
    if (b[at + 1] == 0xda && !scanTablesDefined(b, at, progressive, defined)) return false;
  }
  return true;
}

// Whether every chunk of a PNG lies within the file. The stb decoder in use reserves memory for a chunk's
// stated length before reading it, so a hundred-byte file could otherwise ask for gigabytes (found by
// fuzzing). Chunks are read in order up to the end chunk, as the decoder reads them.
bool pngChunksFit(std::span<const std::uint8_t> b) {
  std::size_t at = 8;
  while (at + 8 <= b.size()) {
    const std::uint64_t length = std::uint64_t{b[at]} << 24 | std::uint64_t{b[at + 1]} << 16 |
                                 std::uint64_t{b[at + 2]} << 8 | b[at + 3];
    if (length > b.size() - at - 8) return false;
    if (std::equal(b.begin() + static_cast<std::ptrdiff_t>(at + 4), b.begin() + static_cast<std::ptrdiff_t>(at + 8),
                   "IEND"))
      return true;
    at += 12 + static_cast<std::size_t>(length);
  }
  return true;
}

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
  if (isJpeg(bytes) && !huffmanTablesFit(bytes)) return fail("bad Huffman table");
  if (isPng(bytes) && !pngChunksFit(bytes)) return fail("chunk longer than the file");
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
