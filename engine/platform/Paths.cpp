#include "engine/platform/Paths.h"

#include <cstdlib>

namespace engine {

std::filesystem::path Paths::content() {
  if (const char* overridden = std::getenv("MECHSHIFT_CONTENT_DIR"); overridden && *overridden) return overridden;
  return MECHSHIFT_CONTENT_DIR;
}

}  // namespace engine
