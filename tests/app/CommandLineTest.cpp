/*
 * Exercises CommandLine::parse and parsePref on argument lists given as strings, with no process
 * started. Accepted input is checked field by field in the returned Options, where a limit that
 * was not given stays empty. Refused input has to surface as a UsageError whose one-line text
 * names the option or the rule it broke. The longer checks are tables of cases, each row labelled
 * so that a failure can be traced to it.
 */
#include <gtest/gtest.h>

#include "app/cli/CommandLine.h"

namespace mechshift::app {
namespace {

TEST(CommandLine, ParsesEveryOption) {
  // Mixes both spellings: the value of --replay follows an equals sign, while --record takes the
  // next argument.
  Options o = CommandLine::parse({"--headless", "--data-dir", "d", "--frames", "10", "--scene", "MainMenu",
                                  "--replay=r.txt", "--record", "rec.txt", "--report", "out.json", "--log", "l.txt",
                                  "--seed", "42", "--offline", "--config-base", "http://127.0.0.1:8080/",
                                  "--lang", "fr", "--pref", "Score=5", "--pref", "Name=Ann"});
  EXPECT_TRUE(o.headless);
  EXPECT_TRUE(o.offline);
  EXPECT_EQ(o.dataDir, "d");
  EXPECT_EQ(o.frames, 10);
  EXPECT_FALSE(o.seconds);
  EXPECT_EQ(o.scene, "MainMenu");
  EXPECT_EQ(o.replay, "r.txt");
  EXPECT_EQ(o.record, "rec.txt");
  EXPECT_EQ(o.report, "out.json");
  EXPECT_EQ(o.log, "l.txt");
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.configBase, "http://127.0.0.1:8080");
  EXPECT_EQ(o.lang, "fr");
  // ASSERT stops the test here on a wrong size, since the lines below index into prefs.
  ASSERT_EQ(o.prefs.size(), 2u);
  EXPECT_EQ(o.prefs[0].key, "Score");
  EXPECT_EQ(std::get<int>(o.prefs[0].value), 5);
  EXPECT_EQ(std::get<std::string>(o.prefs[1].value), "Ann");
}

TEST(CommandLine, DefaultsAreDeterministicAndWindowed) {
  Options o = CommandLine::parse(std::vector<std::string>{});
  EXPECT_FALSE(o.headless);
  EXPECT_EQ(o.seed, Options::kDefaultSeed);
  EXPECT_FALSE(o.frames);
  EXPECT_FALSE(o.seconds);
  EXPECT_FALSE(o.dataDir);
  Options s = CommandLine::parse({"--seconds", "2.5"});
  EXPECT_DOUBLE_EQ(*s.seconds, 2.5);
}

TEST(CommandLine, PrefValueTypes) {
  struct Case {
    const char* text;
    const char* key;
    int kind;  // variant index: 0 int, 1 float, 2 string
  };
  // The text splits at the first '=', so "A=b=c" has the key A and the value "b=c". Digits with an
  // optional minus give an int, and one decimal point makes it a float, even at either end as in
  // "-2." or ".25". Other text is a string, including an exponent ("1e5"), a second point
  // ("1.2.3") and an empty value.
  const Case cases[] = {
      {"A=12", "A", 0},    {"A=-3", "A", 0},     {"A=0.5", "A", 1},     {"A=-2.", "A", 1}, {"A=.25", "A", 1},
      {"A=abc", "A", 2},   {"A=", "A", 2},       {"A=1.2.3", "A", 2},   {"A=12x", "A", 2}, {"A=1e5", "A", 2},
      {"A=b=c", "A", 2},   {"Long Key=1", "Long Key", 0}, {"A=nan.", "A", 2}, {"A=-", "A", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PrefAssignment p = CommandLine::parsePref(c.text);
    EXPECT_EQ(p.key, c.key);
    EXPECT_EQ(static_cast<int>(p.value.index()), c.kind);
  }
  EXPECT_EQ(std::get<int>(CommandLine::parsePref("A=-3").value), -3);
  EXPECT_FLOAT_EQ(std::get<float>(CommandLine::parsePref("A=.25").value), 0.25f);
  EXPECT_EQ(std::get<std::string>(CommandLine::parsePref("A=b=c").value), "b=c");
  // The largest 32-bit int still fits; 99999999999 is refused in the next test and does not turn
  // into a string.
  EXPECT_EQ(std::get<int>(CommandLine::parsePref("A=2147483647").value), 2147483647);
}

TEST(CommandLine, RejectsBadInputWithOneLineMessages) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  // A bare option name here only proves which option was blamed, while the longer fragments pin
  // down the reason. An option standing in a value's place is not consumed: "--data-dir
  // --headless" reports a missing value.
  const Case cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--frames"}, "--frames needs a value"},
      {{"--data-dir", "--headless"}, "--data-dir needs a value"},
      {{"--frames", "ten"}, "--frames"},
      {{"--frames", "-1"}, "--frames"},
      {{"--frames", "1.5"}, "--frames"},
      {{"--seconds", "x"}, "--seconds"},
      {{"--seconds", "-2"}, "--seconds"},
      {{"--seconds", "inf"}, "--seconds"},
      {{"--seed", "-4"}, "--seed"},
      {{"--frames", "5", "--seconds", "1"}, "cannot be used together"},
      {{"--data-dir="}, "--data-dir needs a non-empty value"},
      {{"--pref", "novalue"}, "KEY=VALUE"},
      {{"--pref", "=1"}, "KEY=VALUE"},
      {{"--pref", "A=99999999999"}, "32-bit"},
      {{"--config-base", "ftp://host"}, "--config-base"},
      {{"--config-base", "http://host/path"}, "--config-base"},
      {{"--config-base", "http://host:99999"}, "--config-base"},
      {{"--config-base", "http://"}, "--config-base"},
      {{"--config-base", "http://::1"}, "--config-base"},
      {{"--config-base", "http://[::1"}, "--config-base"},
      {{"--config-base", "http://[::1]x"}, "--config-base"},
      {{"--config-base", "http://[host]"}, "--config-base"},
      {{"--seconds", "1e20"}, "at most 10000000 seconds"},
      {{"--seconds", "10000001"}, "at most 10000000 seconds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mentions);
    try {
      CommandLine::parse(c.args);
      // Reached only when parse() returns, so an accepted bad row fails the test but the loop goes
      // on to the next.
      ADD_FAILURE() << "accepted";
    } catch (const UsageError& e) {
      std::string message = e.what();
      EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
}

TEST(CommandLine, ConfigBaseTakesIpv6LiteralsAndAnySchemeCase) {
  // The scheme is lowered, the host keeps its case and a trailing slash is dropped. The brackets
  // around an IPv6 literal stay; without them it is refused above.
  const std::pair<const char*, const char*> accepted[] = {
      {"HTTP://[::1]:8080/", "http://[::1]:8080"},
      {"https://[2001:db8::7]", "https://[2001:db8::7]"},
      {"HtTpS://Config.Example.org:443", "https://Config.Example.org:443"},
      {"http://[::ffff:127.0.0.1]", "http://[::ffff:127.0.0.1]"},
  };
  for (const auto& [given, kept] : accepted) {
    EXPECT_EQ(CommandLine::parse({"--config-base", given}).configBase, kept) << given;
  }
  // The limit itself is allowed; 10000001 is refused above.
  EXPECT_EQ(CommandLine::parse({"--seconds", "10000000"}).seconds, 1e7);
}

}  // namespace
}  // namespace mechshift::app
