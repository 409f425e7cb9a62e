#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The persistent data directory: preferences, save files and cached downloads live here.
class DataDirectory {
 public:
  // The directory in use: the one set, else defaultPath().
  static std::filesystem::path path();
  // Uses `directory` from now on (--data-dir, tests). A relative path is taken from the current directory.
  static void set(const std::filesystem::path& directory);
  // $XDG_DATA_HOME/mechshift, or ~/.local/share/mechshift when XDG_DATA_HOME is unset or not absolute.
  static std::filesystem::path defaultPath();

  // Creates the directory if needed and checks that a file can be written there. On failure the reason
  // is in the log and the result is false.
  static bool prepare(const std::filesystem::path& directory);
  static bool prepare() { return prepare(path()); }

  // Removes what an earlier run killed mid-write left behind: the temporary files of our own naming
  // (see nrbf::isTemporaryFileName) and the probes of prepare(). Nothing else is touched. Returns how
  // many were removed.
  static int removeStrayFiles(const std::filesystem::path& directory);

  // Reduces a name from outside (a downloaded file's name, a configuration value) to a plain file name:
  // whatever follows its last '/' or '\'. Empty, ".", ".." and names holding control characters or
  // longer than a file name can be reduce to nothing, and so do the preference store's own files.
  static std::optional<std::string> plainFileName(std::string_view name);
  // path() / plainFileName(name), or nothing when the name reduces to nothing.
  static std::optional<std::filesystem::path> fileFor(std::string_view name);
};

}  // namespace engine
