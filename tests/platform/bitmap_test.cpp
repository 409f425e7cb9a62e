#include <cstdint>
#include <string>
#include <vector>

// The test writes its own JPEG with a private copy of the stb writer.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include <gtest/gtest.h>

#include "engine/platform/Bitmap.h"
#include "engine/platform/nrbf/SaveFile.h"

namespace {

void append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

TEST(BitmapTest, PngRoundTripKeepsEveryPixel) {
  engine::Bitmap picture(17, 9);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      picture.setPixel(x, y,
                       {static_cast<std::uint8_t>(x * 15), static_cast<std::uint8_t>(y * 28),
                        static_cast<std::uint8_t>(x ^ y), static_cast<std::uint8_t>(255 - x - y)});
  std::vector<std::uint8_t> png = picture.encodePng();
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  auto decoded = engine::Bitmap::decode(png);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width(), 17);
  EXPECT_EQ(decoded->height(), 9);
  EXPECT_EQ(decoded->pixels(), picture.pixels());
}

TEST(BitmapTest, JpegDecodesToRgba) {
  std::vector<std::uint8_t> rgb(16 * 8 * 3);
  for (std::size_t i = 0; i < rgb.size(); i += 3) {
    rgb[i] = 200;
    rgb[i + 1] = 40;
    rgb[i + 2] = 90;
  }
  std::vector<std::uint8_t> jpeg;
  ASSERT_TRUE(stbi_write_jpg_to_func(append, &jpeg, 16, 8, 3, rgb.data(), 95));
  auto decoded = engine::Bitmap::decode(jpeg);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width(), 16);
  engine::Bitmap::Rgba p = decoded->pixel(5, 5);
  EXPECT_NEAR(p.r, 200, 4);
  EXPECT_NEAR(p.g, 40, 4);
  EXPECT_NEAR(p.b, 90, 4);
  EXPECT_EQ(p.a, 255);
}

TEST(BitmapTest, AnythingElseIsRefusedWithAReason) {
  engine::Bitmap picture(4, 4);
  std::vector<std::uint8_t> png = picture.encodePng();
  std::vector<std::uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  // A PNG header that claims a picture far larger than the game would ever show.
  std::vector<std::uint8_t> huge = png;
  huge[16] = 0x00, huge[17] = 0x01, huge[18] = 0x00, huge[19] = 0x00;  // width 65536
  std::string gif = "GIF89a\x01\x00\x01\x00\x00\x00\x00;";
  std::string bmp = "BM\x46\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00";
  const std::vector<std::uint8_t> cases[] = {
      {}, truncated, huge, {gif.begin(), gif.end()}, {bmp.begin(), bmp.end()}, {'h', 'e', 'l', 'l', 'o'}};
  for (const auto& bytes : cases) {
    std::string error;
    EXPECT_FALSE(engine::Bitmap::decode(bytes, &error));
    EXPECT_FALSE(error.empty());
  }
  EXPECT_TRUE(engine::Bitmap().encodePng().empty());
}

}  // namespace

// Inputs the fuzzer found: the system decoder would write past a Huffman table, read a symbol far past
// one that asks for more codes than there is room for, copy from a null pointer, or reserve gigabytes
// for a chunk a hundred-byte file cannot hold.
TEST(BitmapDecodeTest, FilesThatBreakTheDecoderAreRefusedBeforeIt) {
  const std::filesystem::path corpus = std::filesystem::path(MECHSHIFT_SOURCE_DIR) / "fuzz" / "corpus" / "image_decode";
  const std::pair<const char*, const char*> cases[] = {
      {"jpeg_huffman_overflow_1", "bad Huffman table"},
      {"jpeg_huffman_overflow_2", "bad Huffman table"},
      {"jpeg_oversubscribed_huffman", "bad Huffman table"},
      {"png_chunk_longer_than_file", "chunk longer than the file"},
  };
  for (const auto& [name, reason] : cases) {
    const auto bytes = engine::nrbf::readFileBytes(corpus / name);
    ASSERT_TRUE(bytes) << name;
    std::string error;
    EXPECT_FALSE(engine::Bitmap::decode(*bytes, &error)) << name;
    EXPECT_EQ(error, reason) << name;
  }
  // The empty first data chunk is only damage, refused by the decoder itself.
  const auto empty = engine::nrbf::readFileBytes(corpus / "png_empty_first_data_chunk");
  ASSERT_TRUE(empty);
  EXPECT_FALSE(engine::Bitmap::decode(*empty));
  // The pictures the seeds hold still decode.
  for (const char* name : {"rgba_4x3.png", "colour_16x9.jpg", "grey_8x8.jpg"}) {
    const auto bytes = engine::nrbf::readFileBytes(corpus / name);
    ASSERT_TRUE(bytes) << name;
    EXPECT_TRUE(engine::Bitmap::decode(*bytes)) << name;
  }
}
