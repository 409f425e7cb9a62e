/*
 * Tests where the game keeps its data and finds its content, and how names from outside become
 * file names there. Names are first reduced to a plain file name, then joined to a directory that
 * the test sets; the default locations are derived from environment variables, and prepare() is
 * tried on real directories under a temporary one. EnvVar objects limit each change of the
 * environment to a scope, and nested ones unwind in reverse order.
 */
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Paths.h"
#include "tests/support/TempDir.h"

namespace {

using mechshift::testing::TempDir;

// Sets an environment variable for the life of the object and puts the old value back after.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    // The old value is copied because getenv's pointer may go stale after setenv. An empty
    // optional means the variable was unset, which differs from set but empty. The name is kept
    // only as a pointer, so it must outlive the object.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvVar() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataDirectoryTest, OutsideNamesAreReducedToPlainFileNames) {
  struct Case {
    std::string name;
    std::optional<std::string> plain;
  };
  // The name is what follows the last slash or backslash, with any query kept. Nothing is returned
  // if that part is empty, a dot or two dots, holds a control character, exceeds 255 bytes, or
  // belongs to prefs.sqlite or its -wal file.
  const Case cases[] = {
      {"LevelData.dat", "LevelData.dat"},
      {"/LevelData.dat", "LevelData.dat"},
      {"https://cdn.example.org/promo/game-2.png", "game-2.png"},
      {"https://cdn.example.org/promo/pic.png?v=3", "pic.png?v=3"},
      {"../../../etc/passwd", "passwd"},
      {"..\\..\\windows\\evil.png", "evil.png"},
      {".hidden", ".hidden"},
      {"...", "..."},
      {"name with spaces.png", "name with spaces.png"},
      {"", std::nullopt},
      {"https://cdn.example.org/promo/", std::nullopt},
      {"..", std::nullopt},
      {"a/..", std::nullopt},
      {"a/.", std::nullopt},
      {"line\nbreak.png", std::nullopt},
      {std::string("nul\0.png", 8), std::nullopt},
      {std::string(255, 'n'), std::string(255, 'n')},
      {std::string(256, 'n'), std::nullopt},
      {"prefs.sqlite", std::nullopt},
      {"http://host/prefs.sqlite-wal", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::DataDirectory::plainFileName(c.name), c.plain) << c.name;
}

TEST(DataDirectoryTest, FilesForOutsideNamesStayInTheDirectory) {
  TempDir dir;
  engine::DataDirectory::set(dir.path());
  EXPECT_EQ(engine::DataDirectory::path(), dir.path());
  EXPECT_EQ(engine::DataDirectory::fileFor("../../x.png"), dir.path() / "x.png");
  EXPECT_EQ(engine::DataDirectory::fileFor("a/.."), std::nullopt);
}

TEST(DataDirectoryTest, DefaultFollowsXdgDataHome) {
  {
    EnvVar xdg("XDG_DATA_HOME", "/srv/data");
    EXPECT_EQ(engine::DataDirectory::defaultPath(), "/srv/data/mechshift");
  }
  EnvVar home("HOME", "/home/player");
  // Unset, empty and relative values all fall back to HOME. The cast gives the list one element
  // type, as a bare nullptr would stop it from being deduced.
  for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
    EnvVar xdg("XDG_DATA_HOME", ignored);
    EXPECT_EQ(engine::DataDirectory::defaultPath(), "/home/player/.local/share/mechshift");
  }
}

TEST(DataDirectoryTest, PrepareCreatesTheDirectoryOrReportsWhy) {
  TempDir dir;
  engine::LogCapture log;
  EXPECT_TRUE(engine::DataDirectory::prepare(dir / "a/b/c"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
  // Nothing prepare() may write while checking is left behind.
  EXPECT_TRUE(std::filesystem::is_empty(dir / "a/b/c"));
  EXPECT_TRUE(log.entries().empty());

  std::ofstream(dir / "plain") << "x";
  EXPECT_FALSE(engine::DataDirectory::prepare(dir / "plain"));
  EXPECT_FALSE(engine::DataDirectory::prepare(dir / "plain/below"));
  // One entry for each failed call; this must hold before entry 1 is read below.
  ASSERT_EQ(log.entries().size(), 2u);
  EXPECT_EQ(log.entries()[1].level, engine::LogLevel::Error);
  EXPECT_TRUE(log.containsPrefix("Data directory " + (dir / "plain/below").string() + " cannot be used: "));
}

TEST(DataDirectoryTest, ReadOnlyDirectoryIsNotWritable) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  TempDir dir;
  std::filesystem::create_directory(dir / "ro");
  // The directory can still be listed and entered, but nothing can be created in it.
  std::filesystem::permissions(dir / "ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  engine::LogCapture log;
  EXPECT_FALSE(engine::DataDirectory::prepare(dir / "ro"));
  EXPECT_TRUE(log.containsPrefix("Data directory " + (dir / "ro").string() + " is not writable: "));
  std::filesystem::permissions(dir / "ro", std::filesystem::perms::owner_all);
}

TEST(PathsTest, ContentSitsBesideTheExecutableUnlessTheEnvironmentSaysOtherwise) {
  {
    EnvVar unset("MECHSHIFT_CONTENT_DIR", nullptr);
    // The build tree links share/mechshift to the sources' content, as an install copies it there.
    EXPECT_EQ(engine::Paths::content(), (engine::Paths::executableDir() / ".." / "share" / "mechshift").lexically_normal());
    // The paths are spelled differently, so this compares the files they lead to, following the
    // link.
    EXPECT_TRUE(std::filesystem::equivalent(engine::Paths::content(), std::filesystem::path(MECHSHIFT_SOURCE_DIR) / "content"));
  }
  EnvVar set("MECHSHIFT_CONTENT_DIR", "/opt/mechshift/content");
  EXPECT_EQ(engine::Paths::content(), "/opt/mechshift/content");
}

}  // namespace
