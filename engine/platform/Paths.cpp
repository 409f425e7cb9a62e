#include "engine/platform/Paths.h"

#include <cstdlib>
#include <system_error>

namespace engine {

std::filesystem::path Paths::executableDir() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return self.parent_path();
}

std::filesystem::path Paths::content() {
  if (const char* overridden = std::getenv("MECHSHIFT_CONTENT_DIR"); overridden && *overridden) return overridden;
  return (executableDir() / kContentBesideExecutable).lexically_normal();
}

}  // namespace engine
