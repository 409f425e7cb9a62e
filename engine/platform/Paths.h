#pragma once

#include <filesystem>

namespace engine {

// Where the game's read-only data lives.
class Paths {
 public:
  // The folder the game's content is installed under, relative to the running executable's folder:
  // bin/mechshift finds share/mechshift beside bin/, and the build tree mirrors that layout.
  static constexpr const char* kContentBesideExecutable = "../share/mechshift";

  // The content folder: $MECHSHIFT_CONTENT_DIR when set (a user's own content, tests), else
  // kContentBesideExecutable from the running executable. Never a path fixed when the game was built,
  // so a copied or installed game reads its own content, not the build machine's.
  static std::filesystem::path content();
  // The folder of the running executable (empty if the system cannot say).
  static std::filesystem::path executableDir();
};

}  // namespace engine
