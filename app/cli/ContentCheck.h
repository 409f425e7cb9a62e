#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace mechshift::app {

// The game's content folder cannot serve a run; the message is one line naming what is missing.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Checked before a run starts, so a copied binary without its content, or a half-installed one, stops
// with one clear line instead of playing empty scenes.
class ContentCheck {
 public:
  // The files every run reads, relative to the content folder.
  static const std::vector<std::string>& requiredFiles();
  // The required files absent from `folder` (all of them when the folder itself is missing).
  static std::vector<std::string> missing(const std::filesystem::path& folder);
  // Throws ContentError when anything is missing.
  static void require(const std::filesystem::path& folder);
};

}  // namespace mechshift::app
