// Feeds arbitrary bytes to the PNG/JPEG decoder: a picture it returns has sides within the limit and as
// many pixels as its sides say, and a refusal says why.
#include <string>

#include "engine/platform/Bitmap.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto bitmap = engine::Bitmap::decode({data, size}, &error);
  if (!bitmap) {
    if (error.empty()) mechshift::fuzz::broken("image", "refused without a reason");
    return 0;
  }
  if (bitmap->width() <= 0 || bitmap->height() <= 0 || bitmap->width() > engine::Bitmap::kMaxSide ||
      bitmap->height() > engine::Bitmap::kMaxSide)
    mechshift::fuzz::broken("image", "a picture with sides out of range");
  if (bitmap->pixels().size() != static_cast<std::size_t>(bitmap->width()) * bitmap->height() * 4)
    mechshift::fuzz::broken("image", "pixel count does not match the sides");
  return 0;
}
