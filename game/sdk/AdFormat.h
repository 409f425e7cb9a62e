#pragma once

#include <glm/glm.hpp>

namespace mechshift::sdk {

enum class AdFormat { Interstitial, Rewarded, Banner };

// Where a banner sits: its top-left corner from the screen's top-left and its size, in canvas units.
struct BannerRect {
  glm::vec2 position{0.0f};
  glm::vec2 size{640.0f, 90.0f};
};

}  // namespace mechshift::sdk
