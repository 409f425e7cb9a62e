#pragma once

#include <filesystem>

namespace engine {

// Where the game's read-only data lives.
class Paths {
 public:
  // The content/ folder: $MECHSHIFT_CONTENT_DIR when set, else the one the build was made from.
  static std::filesystem::path content();
};

}  // namespace engine
