#include "engine/platform/Paths.h"

#include <cstdlib>
#include <system_error>

namespace engine {

std::filesystem::path Paths::executableDir() {
  // Asked for every content file; the executable stays where it is for the life of the process.
  static const std::filesystem::path dir = [] {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
  }();
  return dir;
}

std::filesystem::path Paths::content() {
  if (const char* overridden = std::getenv("MECHSHIFT_CONTENT_DIR"); overridden && *overridden) return overridden;
  return (executableDir() / kContentBesideExecutable).lexically_normal();
}

}  // namespace engine
