#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/audio/AudioClips.h"
#include "engine/audio/SoundFile.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

using mechshift::testing::TempDir;

class ClipsTest : public mechshift::testing::EngineTest {
 protected:
  ClipsTest() {
    std::filesystem::create_directories(user / "x");
    std::filesystem::create_directories(game / "x");
  }
  engine::AudioClips& clips() { return engine.system<engine::AudioClips>(); }
  static void writeTone(const std::filesystem::path& path, int frames, int channels = 1, int rate = 22050) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames * channels), 1000);
    std::string error;
    ASSERT_TRUE(engine::SoundFile::writeWav(path, rate, channels, samples, &error)) << error;
  }
  int warningsNaming(const std::string& name) const {
    return static_cast<int>(std::count_if(log.entries().begin(), log.entries().end(), [&](const engine::LogEntry& e) {
      return e.level == engine::LogLevel::Warning && e.text.find("\"" + name + "\"") != std::string::npos;
    }));
  }

  TempDir tmp;
  std::filesystem::path user = tmp / "user", game = tmp / "game";
};

TEST_F(ClipsTest, ReadsOnceSharesAndLetsTheFirstFolderReplaceBySameName) {
  writeTone(game / "Shot.wav", 11025);
  writeTone(game / "Boom.wav", 22050, 2);
  writeTone(user / "Boom.wav", 4410);
  clips().setFolders({user, game});

  auto shot = clips().load("Shot");
  EXPECT_TRUE(shot->audible());
  EXPECT_FLOAT_EQ(shot->length, 0.5f) << "the length is the file's";
  EXPECT_EQ(clips().load("Shot"), shot) << "one copy, shared";
  auto boom = engine::AudioClips::get("Boom");
  EXPECT_FLOAT_EQ(boom->length, 0.2f) << "the player's file wins";
  EXPECT_EQ(boom->channels, 1);
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(ClipsTest, MissingOrBrokenFilesAreNamedOnceAndStaySilent) {
  std::ofstream(game / "Broken.wav") << "RIFF but not really a sound";
  std::ofstream(user / "Noise.ogg") << "OggS?";
  writeTone(game / "Noise.wav", 100);
  clips().setFolders({user, game});
  for (const char* name : {"Missing", "Broken", "Noise"}) {
    SCOPED_TRACE(name);
    for (int i = 0; i < 3; ++i) {
      auto clip = clips().load(name);
      EXPECT_FALSE(clip->audible());
      EXPECT_FLOAT_EQ(clip->length, 0.0f);
    }
    EXPECT_EQ(warningsNaming(name), 1);
  }
  EXPECT_TRUE(std::any_of(log.entries().begin(), log.entries().end(),
                          [](const engine::LogEntry& e) { return e.text.find("Noise.ogg") != std::string::npos; }))
      << "a broken replacement is named by its file, not silently skipped";
}

TEST_F(ClipsTest, ClipsHandedOutBeforeTheFoldersAreKnownAreReadInPlace) {
  writeTone(game / "Theme.wav", 44100);
  auto early = clips().load("Theme");
  EXPECT_FALSE(early->audible());
  EXPECT_TRUE(log.entries().empty()) << "nothing to warn about before there is a folder";
  clips().setFolders({user, game});
  EXPECT_TRUE(early->audible()) << "every holder of the clip now hears the file";
  EXPECT_FLOAT_EQ(early->length, 2.0f);
  EXPECT_EQ(clips().load("Theme"), early);
}

}  // namespace
