/*
 * Turns the argument list into an Options value by looking up each name in a static table that
 * says whether a value follows and how to store it. parse() deals with the spelling of options,
 * while the setters call small helpers that check the value and throw UsageError with the option's
 * name in the message. Results gather in a local Options, so a caller gets a complete set or an
 * exception. File names are only checked for being non-empty here.
 */
#include "app/cli/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>

#include "app/replay/ReplayScript.h"

namespace mechshift::app {

namespace {

using Setter = std::function<void(Options&, const std::string& name, const std::string& value)>;

// One row of the table. The setter gets the name too, because helpers shared by several options
// put it into their messages.
struct OptionSpec {
  std::string_view name;
  bool takesValue;
  Setter set;
};

// Succeeds only if the number uses up the whole text: in "60fps" from_chars stops at the "f", so
// end falls short and the result is false. A number too large for T fails through ec. Leading
// blanks and a leading "+" are not accepted by from_chars either.
template <class T>
bool parseWhole(std::string_view text, T& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

long parseFrames(const std::string& name, const std::string& value) {
  long frames = 0;
  if (!parseWhole(value, frames) || frames < 0)
    throw UsageError(name + " needs a whole number of frames (0 or more), got '" + value + "'");
  return frames;
}

double parseSeconds(const std::string& name, const std::string& value) {
  double seconds = 0;
  // from_chars reads "inf" and "nan" as doubles, and a NaN would slip past both the < 0 test and
  // the upper limit, hence isfinite.
  if (!parseWhole(value, seconds) || !std::isfinite(seconds) || seconds < 0)
    throw UsageError(name + " needs a number of seconds (0 or more), got '" + value + "'");
  if (seconds > ReplayScript::kMaxSeconds)
    throw UsageError(name + " needs at most " + std::to_string(static_cast<long>(ReplayScript::kMaxSeconds)) +
                     " seconds, got '" + value + "'");
  return seconds;
}

// Unlike parseFrames this refuses 0, since the value is a distance between frames.
long parseInterval(const std::string& name, const std::string& value) {
  long frames = 0;
  if (!parseWhole(value, frames) || frames < 1)
    throw UsageError(name + " needs a whole number of frames (1 or more), got '" + value + "'");
  return frames;
}

std::uint64_t parseSeed(const std::string& name, const std::string& value) {
  std::uint64_t seed = 0;
  // from_chars takes a minus sign only for signed types, so "-1" fails here instead of wrapping
  // round to a huge seed.
  if (!parseWhole(value, seed)) throw UsageError(name + " needs a non-negative integer, got '" + value + "'");
  return seed;
}

void requireNonEmpty(const std::string& name, const std::string& value) {
  if (value.empty()) throw UsageError(name + " needs a non-empty value");
}

// Only text is lowered, so prefix must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// A host name or IPv4 address (letters, digits, dots, dashes), or an IPv6 literal in brackets.
bool isHost(std::string_view host) {
  // The size test keeps "[]", with nothing inside, from counting as a literal.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    std::string_view inner = host.substr(1, host.size() - 2);
    return inner.find(':') != std::string_view::npos && std::all_of(inner.begin(), inner.end(), [](char c) {
             return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
           });
  }
  return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
         });
}

// The ad configuration base is glued in front of a fixed path, so only a bare scheme://host[:port] is
// accepted: anything after the host would change which document the game asks for. The scheme is
// taken in any case and given back in lower case.
std::string parseConfigBase(const std::string& name, const std::string& value) {
  std::string_view rest = value;
  std::string scheme;
  // A match stores the lower-case spelling and cuts the scheme off rest. If neither fits, scheme
  // stays empty and the value is refused below.
  for (const char* known : {"https://", "http://"}) {
    if (startsWithNoCase(rest, known)) {
      scheme = known;
      rest.remove_prefix(scheme.size());
      break;
    }
  }
  if (scheme.empty()) throw UsageError(name + " needs http:// or https:// followed by a host, got '" + value + "'");
  // One trailing slash is forgiven; a second one stays in rest and fails the host or port check.
  if (rest.ends_with('/')) rest.remove_suffix(1);
  // The port follows the last ':' outside an IPv6 literal's brackets.
  const std::size_t closing = rest.starts_with('[') ? rest.find(']') : 0;
  // In "[a:b]:80" the search starts at the bracket, index 4, and finds the colon at 5, so the host
  // is "[a:b]". An unclosed bracket gives no colon, and the whole text then fails isHost.
  const std::size_t colon = closing == std::string_view::npos ? std::string_view::npos : rest.find(':', closing);
  std::string_view host = rest.substr(0, colon);
  bool portOk = true;
  if (colon != std::string_view::npos) {
    unsigned port = 0;
    // An empty port, as in "ads:", fails in parseWhole; 0 and 65536 parse but lie outside the
    // range.
    portOk = parseWhole(rest.substr(colon + 1), port) && port > 0 && port <= 65535;
  }
  if (!isHost(host) || !portOk)
    throw UsageError(name + " needs scheme://host[:port] and nothing more, got '" + value + "'");
  return scheme + std::string(rest);
}

ScreenshotRequest parseScreenshot(const std::string& name, const std::string& value) {
  auto colon = value.find(':');
  // Splits at the first colon, so the file name may hold more of them: "2.5:a:b.png" gives 2.5 s
  // and "a:b.png". A missing file name stops here, a missing time in parseSeconds.
  if (colon == std::string::npos || colon + 1 >= value.size())
    throw UsageError(name + " needs SECONDS:FILE, got '" + value + "'");
  return {parseSeconds(name, value.substr(0, colon)), value.substr(colon + 1)};
}

// Built on the first call and not changed afterwards, so the pointers findOption() returns stay
// valid. Most setters assign, which makes the last of several equal options win; --pref and
// --screenshot append instead. A new option needs a row here and a line in usage().
const std::vector<OptionSpec>& optionTable() {
  static const std::vector<OptionSpec> table = {
      {"--headless", false, [](Options& o, auto&, auto&) { o.headless = true; }},
      {"--offline", false, [](Options& o, auto&, auto&) { o.offline = true; }},
      {"--help", false, [](Options& o, auto&, auto&) { o.help = true; }},
      {"--version", false, [](Options& o, auto&, auto&) { o.version = true; }},
      {"--list-targets", false, [](Options& o, auto&, auto&) { o.listTargets = true; }},
      {"--autoplay", false, [](Options& o, auto&, auto&) { o.autoplay = true; }},
      {"--hash-every", true, [](Options& o, auto& n, auto& v) { o.hashEvery = parseInterval(n, v); }},
      {"--analytics-file", true, [](Options& o, auto& n, auto& v) { requireNonEmpty(n, v); o.analyticsFile = v; }},
      {"--data-dir", true, [](Options& o, auto& n, auto& v) { requireNonEmpty(n, v); o.dataDir = v; }},
      {"--frames", true, [](Options& o, auto& n, auto& v) { o.frames = parseFrames(n, v); }},
      {"--seconds", true, [](Options& o, auto& n, auto& v) { o.seconds = parseSeconds(n, v); }},
      {"--scene", true, [](Options& o, auto& n, auto& v) { requireNonEmpty(n, v); o.scene = v; }},
      {"--replay", true, [](Options& o, auto& n, auto& v) { requireNonEmpty(n, v); o.replay = v; }},
      {"--record", true, [](Options& o, auto& n, auto& v) { requireNonEmpty(n, v); o.record = v; }},
      {"--report", true, [](Options& o, auto& n, auto& v) { requireNonEmpty(n, v); o.report = v; }},
      {"--audio-capture", true, [](Options& o, auto& n, auto& v) { requireNonEmpty(n, v); o.audioCapture = v; }},
      {"--log", true, [](Options& o, auto& n, auto& v) { requireNonEmpty(n, v); o.log = v; }},
      {"--seed", true, [](Options& o, auto& n, auto& v) { o.seed = parseSeed(n, v); }},
      {"--config-base", true, [](Options& o, auto& n, auto& v) { o.configBase = parseConfigBase(n, v); }},
      {"--lang", true, [](Options& o, auto& n, auto& v) { requireNonEmpty(n, v); o.lang = v; }},
      {"--pref", true, [](Options& o, auto&, auto& v) { o.prefs.push_back(CommandLine::parsePref(v)); }},
      {"--screenshot", true, [](Options& o, auto& n, auto& v) { o.screenshots.push_back(parseScreenshot(n, v)); }},
      {"--frame-log", true, [](Options& o, auto& n, auto& v) { requireNonEmpty(n, v); o.frameLog = v; }},
  };
  return table;
}

const OptionSpec* findOption(std::string_view name) {
  for (const auto& spec : optionTable())
    if (spec.name == name) return &spec;
  return nullptr;
}

}  // namespace

Options CommandLine::parse(const std::vector<std::string>& args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!arg.starts_with("--")) throw UsageError("unexpected argument '" + arg + "' (try --help)");
    // Only the first "=" separates name and value: "--pref=volume=3" becomes "--pref" and
    // "volume=3". Without one, eq is npos and substr gives the whole argument.
    std::size_t eq = arg.find('=');
    std::string name = arg.substr(0, eq);
    const OptionSpec* spec = findOption(name);
    if (!spec) throw UsageError("unknown option " + name + " (try --help)");
    if (!spec->takesValue) {
      if (eq != std::string::npos) throw UsageError(name + " takes no value");
      spec->set(options, name, {});
      continue;
    }
    std::string value;
    if (eq != std::string::npos) {
      value = arg.substr(eq + 1);
    } else {
      // A following option means the value was forgotten, not that it is spelled "--something".
      if (i + 1 >= args.size() || args[i + 1].starts_with("--")) throw UsageError(name + " needs a value");
      // Steps over the value, so the loop does not read it as an argument of its own. A value with
      // a single dash, such as -5, gets this far and is judged by the setter.
      value = args[++i];
    }
    spec->set(options, name, value);
  }
  // Checked after the loop because the two may come in either order.
  if (options.frames && options.seconds) throw UsageError("--frames and --seconds cannot be used together");
  return options;
}

Options CommandLine::parse(int argc, char** argv) {
  std::vector<std::string> args;
  // Starts at 1, as argv[0] is the program's name.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return parse(args);
}

// The type follows from the spelling: "level=3" is an integer, "volume=0.5" a float and "name=abc"
// a string. The key ends at the first "=", so "a=b=c" stores "b=c" under a. An empty key is
// refused, an empty value is an empty string.
PrefAssignment CommandLine::parsePref(std::string_view text) {
  std::size_t eq = text.find('=');
  if (eq == std::string_view::npos || eq == 0)
    throw UsageError("--pref needs KEY=VALUE, got '" + std::string(text) + "'");
  std::string key(text.substr(0, eq));
  std::string_view value = text.substr(eq + 1);

  // An integer: optional minus sign and digits. Digits that do not fit the store's 32-bit integers are
  // refused rather than silently turned into a string.
  std::string_view digits = value.starts_with('-') ? value.substr(1) : value;
  // A lone "-" leaves no digits and so ends up as a string.
  bool allDigits = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  if (allDigits) {
    int number = 0;
    // 2147483647 passes and 2147483648 throws; the sign is parsed along with the digits, so
    // -2147483648 still fits.
    if (!parseWhole(value, number))
      throw UsageError("--pref " + key + ": " + std::string(value) + " does not fit a 32-bit integer");
    return {key, number};
  }
  float number = 0;
  // The dot is required, so "1e5" stays a string. So does text with a dot that is not wholly a
  // number, such as "1.2.3".
  if (value.find('.') != std::string_view::npos && parseWhole(value, number) && std::isfinite(number))
    return {key, number};
  return {key, std::string(value)};
}

// Written by hand, apart from the table and the constants: the default seed and the limit on
// seconds quoted here must be changed together with Options::kDefaultSeed and
// ReplayScript::kMaxSeconds.
std::string CommandLine::usage() {
  return "usage: mechshift [--headless] [options]\n"
         "  --headless         no window and no sound device, fixed 1/60 s frames\n"
         "  --data-dir DIR     persistent data directory (default: $XDG_DATA_HOME/mechshift)\n"
         "  --frames N         headless: stop after N frames\n"
         "  --seconds S        headless: stop after S seconds of fixed-step time (at most 10000000)\n"
         "                     (neither: 10 s, or 1 s past the replay's last step if later)\n"
         "  --scene NAME       start in this scene instead of build index 0\n"
         "  --replay FILE      feed input from a replay file\n"
         "  --record FILE      write the run's input (player, bot or window) as a replay file\n"
         "  --autoplay         the bot plays the level; the run ends 2 s after the result panel shows\n"
         "  --hash-every N     log the state hash every N frames\n"
         "  --report FILE      on exit, write a JSON snapshot of the game\n"
         "  --audio-capture FILE  headless: mix the game's sound (no sound card) into a WAV file\n"
         "  --log FILE         also write the log there, one line per event\n"
         "  --seed N           seed of the game's random generator (default 1)\n"
         "  --offline          the device reports no network\n"
         "  --config-base URL  ad configuration server (scheme://host[:port])\n"
         "  --lang CODE        language of the localised texts (en, de, fr, es, ru)\n"
         "  --pref KEY=VALUE   set a preference before the first scene loads (repeatable)\n"
         "  --screenshot S:FILE  window: write a PNG of the window after S seconds of play (repeatable)\n"
         "  --frame-log FILE   write each frame's time in milliseconds, one a line (headless: its CPU time)\n"
         "  --analytics-file NAME  append analytics events to NAME in the data directory\n"
         "  --list-targets     print the replay's click targets as they appear (time and path)\n"
         "  --version          print the version and stop\n"
         "  --help             print this text and stop\n";
}

}  // namespace mechshift::app
