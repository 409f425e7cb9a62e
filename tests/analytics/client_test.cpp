// The analytics client: its event file in the data directory, its log lines and its dependency check.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/DataDirectory.h"
#include "tests/analytics/AnalyticsFixture.h"
#include "tests/support/TempDir.h"

namespace {

using mechshift::sdk::Analytics;
using mechshift::sdk::DependencyStatus;

// Splits at real line breaks, so the number of strings equals the number of records only if no
// value breaks its line. A file that cannot be opened gives an empty list.
std::vector<std::string> lines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class ClientTest : public mechshift::testing::AnalyticsTest {
 protected:
  // The old path is saved in the initialiser list, which runs before the body replaces it.
  ClientTest() : previous_(engine::DataDirectory::path()) { engine::DataDirectory::set(data.path()); }
  // Put back before data is destroyed, so the client is not left pointing at a removed directory.
  ~ClientTest() override { engine::DataDirectory::set(previous_); }

  mechshift::testing::TempDir data;

 private:
  std::filesystem::path previous_;
};

TEST_F(ClientTest, EventFileNameFromOutsideStaysInTheDataDirectory) {
  ASSERT_TRUE(client().setEventFile("../../elsewhere/events.jsonl"));
  // Only the last part of the name is kept, and the folders before it are dropped without an
  // error.
  EXPECT_EQ(*client().eventFile().path(), data / "events.jsonl");
  client().setCurrentScreen("game");
  client().logEvent("level_success", {{"level_name", "Level\n1"}, {"Score", std::int64_t{0}}, {"ratio", 0.5}});
  client().logEvent("game_start");

  EXPECT_FALSE(std::filesystem::exists(data.path().parent_path().parent_path() / "elsewhere"));
  std::vector<std::string> written = lines(data / "events.jsonl");
  // One record for the screen and one for each of the two events.
  ASSERT_EQ(written.size(), 3u);  // a line break inside a value does not split its event
  EXPECT_EQ(nlohmann::json::parse(written[0])["screen"], "game");
  // ordered_json keeps the keys as written. The plain json type sorts them, which would put Score
  // before level_name and spoil the comparison as text.
  auto success = nlohmann::ordered_json::parse(written[1]);
  EXPECT_EQ(success["event"], "level_success");
  // The screen set earlier is carried along on each event that follows.
  EXPECT_EQ(success["screen"], "game");
  EXPECT_EQ(success["params"].dump(), R"({"level_name":"Level\n1","Score":0,"ratio":0.5})");
  EXPECT_TRUE(success["params"]["Score"].is_number_integer());
  EXPECT_EQ(nlohmann::json::parse(written[2])["event"], "game_start");
  // The log keeps one line per event too.
  EXPECT_TRUE(log.contains(R"(Analytics event level_success {"level_name":"Level\n1","Score":0,"ratio":0.5})"));
  EXPECT_TRUE(log.contains(R"(Analytics screen "game")"));
}

TEST_F(ClientTest, RefusedAndUnwritableEventFilesKeepEventsInMemory) {
  // None of these names has a usable last part: empty, dots only, or ending in a slash.
  for (const char* name : {"", "..", "/", "dir/"}) {
    EXPECT_FALSE(client().setEventFile(name)) << name;
    EXPECT_FALSE(client().eventFile().configured()) << name;
  }
  EXPECT_TRUE(log.containsPrefix("Analytics event file name refused: "));

  // A directory where the file should be: every write fails, and says so once.
  std::filesystem::create_directory(data / "taken");
  // The name itself is fine and is accepted; the trouble only appears when the first event is
  // written.
  ASSERT_TRUE(client().setEventFile("taken"));
  log.clear();
  client().logEvent("level_start", {{"level_name", "Level0"}});
  client().logEvent("level_fail", {{"level_name", "Level1"}, {"Score", std::int64_t{3}}});
  // Two events fail to be written, but the message comes once, and both events are still in
  // memory.
  EXPECT_EQ(log.count("Analytics event file not writable: " + (data / "taken").string()), 1);
  EXPECT_EQ(eventNames(), (std::vector<std::string>{"level_start", "level_fail"}));
}

TEST_F(ClientTest, EventFileNamedByTheEnvironment) {
  ::setenv(Analytics::kEventFileVariable, "sub/run.jsonl", 1);
  // The variable is read while the client is being built, so it can be unset straight afterwards
  // without losing the file.
  Analytics fresh;
  ::unsetenv(Analytics::kEventFileVariable);
  ASSERT_TRUE(fresh.eventFile().configured());
  EXPECT_EQ(*fresh.eventFile().path(), data / "run.jsonl");
  fresh.logEvent("game_start");
  EXPECT_EQ(lines(data / "run.jsonl").size(), 1u);
  // A client built after the variable is gone has no file, so the name is not shared between
  // clients.
  EXPECT_FALSE(Analytics().eventFile().configured());
}

TEST_F(ClientTest, CheckAnswersOnALaterFrameAndCreatesTheDataDirectory) {
  // Neither folder exists yet. Choosing the event file does not need them, and the check is what
  // creates them.
  engine::DataDirectory::set(data / "not" / "yet");
  ASSERT_TRUE(client().setEventFile("events.jsonl"));
  std::vector<DependencyStatus> answers;
  client().checkAndFixDependenciesAsync([&](DependencyStatus s) {
    answers.push_back(s);
    // Asked again from the answer: that one waits for the next frame.
    if (answers.size() == 1) client().checkAndFixDependenciesAsync([&](DependencyStatus t) { answers.push_back(t); });
  });
  // The answer never comes inside the call itself, so callers can finish their own setup first.
  EXPECT_TRUE(answers.empty());
  frames(1);
  // Still one answer: the request made from within the callback is not served in the same frame.
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], DependencyStatus::Available);
  EXPECT_TRUE(std::filesystem::is_directory(data / "not" / "yet"));
  frames(1);
  EXPECT_EQ(answers.size(), 2u);
  // Extra frames add nothing, which shows that each request is answered once.
  frames(2);
  EXPECT_EQ(answers.size(), 2u);
}

}  // namespace
