// kill -9 at random moments while the game saves its progress, its player statistics and its
// preferences; after each kill the next start must find everything a finished save wrote, no damaged
// file and no leftover temporary. MECHSHIFT_TORTURE_KILLS sets how many kills (scripts/torture: 1000).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>

#include <nlohmann/json.hpp>

#include "tests/reliability/Harness.h"
#include "tests/support/TempDir.h"

namespace mechshift::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The constructor writes these stars into the seed and keepsStars compares against them, so a
// change here moves both sides together.
const std::vector<std::int32_t> kStars = {3, 2, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr std::int32_t kHighScore = 1234;

// Gives nullopt both for a file that cannot be read and for one that does not parse; check() uses
// fs::exists to tell a missing file from a damaged one. Any Record other than LevelDataRecord is
// parsed as player data.
template <class Record>
std::optional<Record> readRecord(const fs::path& file) {
  const auto bytes = engine::nrbf::readFileBytes(file);
  if (!bytes) return std::nullopt;
  if constexpr (std::is_same_v<Record, engine::nrbf::LevelDataRecord>)
    return engine::nrbf::readLevelData(*bytes);
  else
    return engine::nrbf::readPlayerData(*bytes);
}

// The earned stars lead the saved ones (the game has more levels than the seed; theirs are 0).
bool keepsStars(const engine::nrbf::LevelDataRecord& record) {
  // The size test must come before std::equal, which reads kStars.size() elements from the record
  // without looking at its end.
  if (!record.Stars || record.Stars->size() < kStars.size()) return false;
  return std::equal(kStars.begin(), kStars.end(), record.Stars->begin()) &&
         std::all_of(record.Stars->begin() + static_cast<std::ptrdiff_t>(kStars.size()), record.Stars->end(),
                     [](std::int32_t s) { return s == 0; });
}

// A record without Levels counts as 0 open, which is below the starting floor of 3 and so shows up
// as a loss.
int openLevels(const engine::nrbf::LevelDataRecord& record) {
  return record.Levels ? static_cast<int>(std::count(record.Levels->begin(), record.Levels->end(), true)) : 0;
}

// Sums over all cycles of one batch. One fault can be counted more than once, so the test compares
// damaged, lost and stray with zero; leftByKills is only printed, since a kill may leave
// temporaries behind.
struct Figures {
  int kills = 0;
  int damaged = 0;
  int lost = 0;
  int stray = 0;
  int leftByKills = 0;
};

// Keeps one data directory through all cycles, so damage from an early kill stays visible to later
// checks. Each check compares the files with floors (openLevels_, minXp_, minCounter_) and then
// raises them to what it found.
class Torture {
 public:
  Torture() : data_(scratch_ / "data") {
    fs::create_directories(data_);
    // Progress earned before the torture: what no kill may take away.
    const engine::nrbf::LevelDataRecord earned{kStars, kHighScore, std::vector<bool>{true, true, true, false, false,
                                                                                    false, false, false, false, false},
                                               false};
    engine::nrbf::writeFileAtomically(data_ / "LevelData.dat", engine::nrbf::writeLevelData(earned));
    std::ofstream store(scratch_ / "store.txt");
    store << "0.05 click btnStats\n0.1 click btnLoadPlayer\n";
    // The last step falls at 0.15 + 399 * 0.02 = 8.13 s of game time, inside the 9 seconds that
    // run() asks for, so saves go on for nearly the whole run.
    for (int i = 0; i < 400; ++i) store << 0.15 + i * 0.02 << " click btnXpUp\n" << 0.15 + i * 0.02 << " click btnSavePlayer\n";
    std::ofstream(scratch_ / "verify.txt") << "0.05 click btnStats\n0.1 click btnLoadPlayer\n0.2 click btnSavePlayer\n";
  }

  // Counts kills, not launches: a game that ends before its delay is checked as well but does not
  // bring the loop closer to its end. The seed fixes the delays, not the point in a save that each
  // one hits.
  Figures run(int kills, unsigned seed) {
    std::mt19937 random(seed);
    Figures figures;
    for (int cycle = 0; figures.kills < kills; ++cycle) {
      const int kind = cycle % 3;
      Launch launch;
      // Counter grows with each cycle and starts at 1, so a smaller value read later, or the 0 of
      // a missing one, reveals a lost preference.
      launch.args = {"--headless", "--data-dir", data_.string(), "--pref", "Counter=" + std::to_string(cycle + 1)};
      std::uniform_int_distribution<int> early(0, 120'000), late(0, 700'000);
      if (kind == 0) {
        launch.args.insert(launch.args.end(), {"--scene", "Store", "--replay", (scratch_ / "store.txt").string(),
                                               "--seconds", "9"});
        launch.killAfter = std::chrono::microseconds(late(random));
      } else {
        // Without its preference store the game runs the first-start unlock again, which rewrites the
        // progress file: a kill can land in that save too.
        if (kind == 1) {
          // The write-ahead log and shared memory files belong to the database and go with it.
          // fs::remove accepts a name that is not there.
          for (const char* name : {"prefs.sqlite", "prefs.sqlite-wal", "prefs.sqlite-shm"}) fs::remove(data_ / name);
          // The stored Counter was just deleted on purpose; with the old floor the next check
          // would call that a loss.
          minCounter_ = 0;
        }
        launch.args.insert(launch.args.end(), {"--scene", "LevelSelection", "--frames", "20"});
        launch.killAfter = std::chrono::microseconds(early(random));
      }
      const Ended ended = launchGame(launch);
      figures.kills += ended.killed;
      if (!ended.killed && ended.exitCode != 0) ADD_FAILURE() << "cycle " << cycle << ": " << ended.err;
      check(figures);
    }
    return figures;
  }

 private:
  // What a kill left, then what the next start sees.
  void check(Figures& figures) {
    // Must run before the next start, which can move a damaged file aside and put the backup in
    // its place. A missing player.dat is no damage, as nothing exists until the first save.
    for (const char* name : {"LevelData.dat", "player.dat"}) {
      const fs::path file = data_ / name;
      const bool readable = std::string(name) == "player.dat"
                                ? readRecord<engine::nrbf::PlayerDataRecord>(file).has_value()
                                : readRecord<engine::nrbf::LevelDataRecord>(file).has_value();
      if (fs::exists(file) && !readable) ++figures.damaged;
    }
    figures.leftByKills += static_cast<int>(strayFiles(data_).size());

    const fs::path report = scratch_ / "report.json";
    // Without this an old report would survive a failed start, and its Counter would be taken for
    // the current one.
    fs::remove(report);
    // Passes no --pref, so the Counter in the report comes from the store and not from the command
    // line.
    const Ended next = launchGame({{"--headless", "--data-dir", data_.string(), "--scene", "Store", "--replay",
                                    (scratch_ / "verify.txt").string(), "--frames", "20", "--report", report.string()}});
    if (next.exitCode != 0 || next.err.find("is damaged") != std::string::npos) {
      ++figures.damaged;
      ADD_FAILURE() << next.err;
    }
    figures.stray += static_cast<int>(strayFiles(data_).size());
    figures.damaged += damagedCopies(data_);

    bool lost = false;
    const auto progress = readRecord<engine::nrbf::LevelDataRecord>(data_ / "LevelData.dat");
    // The progress must match the seed exactly in stars and high score, but may have more open
    // levels, since the unlock can add some. Once a check has seen 5 open, a later 4 is a loss.
    if (!progress || !keepsStars(*progress) || progress->highScore != kHighScore || openLevels(*progress) < openLevels_) {
      lost = true;
    } else {
      openLevels_ = openLevels(*progress);
    }
    // The floor is the xp a check has read back, because nobody knows how many saves finished
    // before the kill. With a floor of 40, a later 35 is a loss and the floor stays 40.
    if (const auto player = readRecord<engine::nrbf::PlayerDataRecord>(data_ / "player.dat")) {
      lost = lost || player->xp < minXp_;
      minXp_ = std::max(minXp_, player->xp);
    } else {
      lost = lost || minXp_ > 0;
    }
    if (fs::exists(report)) {
      const auto prefs = nlohmann::json::parse(readFile(report))["prefs"];
      const int counter = prefs.value("Counter", 0);
      lost = lost || counter < minCounter_;
      minCounter_ = std::max(minCounter_, counter);
    }
    // Only the first loss is described, so this has to come before figures.lost is raised.
    if (lost && figures.lost == 0)
      ADD_FAILURE() << "first loss: progress " << (progress ? openLevels(*progress) : -1) << " open (" << openLevels_
                    << " before), xp floor " << minXp_ << ", counter floor " << minCounter_ << "\n" << next.err;
    figures.lost += lost;
  }

  TempDir scratch_;
  fs::path data_;
  int openLevels_ = 3;
  std::int32_t minXp_ = 0;
  int minCounter_ = 0;
};

// Unset gives 120; text that is no number becomes 0 in atoi and is lifted to 1.
int killsWanted() {
  const char* asked = std::getenv("MECHSHIFT_TORTURE_KILLS");
  return asked ? std::max(1, std::atoi(asked)) : 120;
}

// The kills are shared by four batches, each on its own data directory, so ctest runs them side by side.
constexpr int kBatches = 4;

class Kills : public ::testing::TestWithParam<int> {};

TEST_P(Kills, NothingAFinishedSaveWroteIsLostAndNothingIsLeftBehind) {
  // Rounds up so that the batches together reach the wanted number: 120 gives 30 each, and 1 gives
  // 1 each, four in all.
  const int wanted = (killsWanted() + kBatches - 1) / kBatches;
  // Batches 0 to 3 use seeds 1313 to 1316, so each draws its own delays.
  const Figures figures = Torture().run(wanted, 1313u + static_cast<unsigned>(GetParam()));
  std::cout << "kills: " << figures.kills << "  damaged: " << figures.damaged << "  lost: " << figures.lost
            << "  stray: " << figures.stray << "  (temporaries left by the kills, removed at the next start: "
            << figures.leftByKills << ")" << std::endl;
  EXPECT_GE(figures.kills, wanted);
  EXPECT_EQ(figures.damaged, 0);
  EXPECT_EQ(figures.lost, 0);
  EXPECT_EQ(figures.stray, 0);
}

INSTANTIATE_TEST_SUITE_P(Batch, Kills, ::testing::Range(0, kBatches));

}  // namespace
}  // namespace mechshift::testing
