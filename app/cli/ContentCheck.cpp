/*
 * Tests a content folder against a fixed list of files and turns any gap into a ContentError.
 * require() looks at the folder itself first, so a missing folder gets its own message rather than
 * a list of every file.
 */
#include "app/cli/ContentCheck.h"

namespace mechshift::app {

const std::vector<std::string>& ContentCheck::requiredFiles() {
  static const std::vector<std::string> files = {"levels.json", "translations.json", "ads/simulation.json"};
  return files;
}

std::vector<std::string> ContentCheck::missing(const std::filesystem::path& folder) {
  std::vector<std::string> absent;
  for (const std::string& file : requiredFiles()) {
    std::error_code error;
    // With the error_code overload a file that cannot be examined counts as absent instead of
    // throwing a filesystem error.
    if (!std::filesystem::is_regular_file(folder / file, error)) absent.push_back(file);
  }
  return absent;
}

void ContentCheck::require(const std::filesystem::path& folder) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error))
    throw ContentError("content folder " + folder.string() +
                       " is missing (reinstall the game, or set MECHSHIFT_CONTENT_DIR to its content folder)");
  std::vector<std::string> absent = missing(folder);
  if (absent.empty()) return;
  std::string list;
  for (const std::string& file : absent) list += (list.empty() ? "" : ", ") + file;
  throw ContentError("content folder " + folder.string() + " is incomplete: missing " + list);
}

}  // namespace mechshift::app
