/*
 * Reads replay text into steps sorted by time. load() fetches the bytes and gives them to parse(),
 * which cuts the text into lines, drops comments and blanks, and has a LineParser turn each
 * remaining line into one step. The first bad line throws ReplayError, so a caller gets a whole
 * script or none. Words are views into the text while parsing; the steps copy what they keep.
 */
#include "app/replay/ReplayScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/platform/nrbf/SaveFile.h"

namespace mechshift::app {

namespace {

// The words are views into `line`, and their positions in it are used later to recover names with
// their inner spaces.
std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Trailing blanks leave start at the end of the line, where no word is added.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// Stripping '\r' lets files with CRLF line ends parse like the others; a text of blanks alone
// gives an empty view.
std::string_view trim(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Holds the source name by reference, so it must not outlive that string; parse() uses one
// temporary per line.
class LineParser {
 public:
  LineParser(const std::string& source, int line) : source_(source), line_(line) {}

  [[noreturn]] void fail(const std::string& message) const {
    throw ReplayError(source_ + ":" + std::to_string(line_) + ": " + message);
  }

  template <class T>
  T number(std::string_view word, const char* what) const {
    T value{};
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be consumed, so "1.5s" fails although 1.5 was read. from_chars also
    // accepts "inf" and "nan", which isfinite turns away.
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(static_cast<double>(value)))
      fail(std::string(what) + " is not a number: '" + std::string(word) + "'");
    return value;
  }

  // Zero and kMaxSeconds itself are both accepted here; duration() adds the stricter lower bound.
  double seconds(std::string_view word, const char* what) const {
    double value = number<double>(word, what);
    if (value < 0) fail(std::string(what) + " cannot be negative: '" + std::string(word) + "'");
    if (value > ReplayScript::kMaxSeconds)
      fail(std::string(what) + " is beyond the longest run (" + std::to_string(static_cast<long>(ReplayScript::kMaxSeconds)) +
           " s): '" + std::string(word) + "'");
    return value;
  }

  double duration(std::string_view word) const {
    double value = seconds(word, "duration");
    if (value <= 0) fail("duration must be more than 0: '" + std::string(word) + "'");
    return value;
  }

  void expectWords(const std::vector<std::string_view>& words, std::size_t count, const char* form) const {
    if (words.size() != count) fail(std::string("expected '") + form + "'");
  }

  // Button and axis names may hold spaces ("Aim Shoulder", "Mouse X"): the name is every word from the
  // third up to the `trailing` numbers at the end of the line.
  static std::string nameBefore(const std::vector<std::string_view>& words, std::size_t trailing) {
    const std::string_view& first = words[2];
    const std::string_view& last = words[words.size() - 1 - trailing];
    // Measures from the first word's start to the last word's end, which works because both view
    // the same line. In "3.0 axis Mouse X 0.5 1.5" with two trailing numbers, last is words[6 - 1
    // - 2], giving "Mouse X". Callers check first that there are at least 3 + trailing words.
    return std::string(first.data(), static_cast<std::size_t>(last.data() + last.size() - first.data()));
  }

  ReplayStep parse(std::string_view content) const {
    auto words = splitWords(content);
    if (words.size() < 2) fail("expected a time and an action");
    ReplayStep step;
    step.line = line_;
    step.time = seconds(words[0], "time");
    std::string_view action = words[1];
    if (action == "click") {
      // Object names may hold spaces, so the target is the rest of the line.
      if (words.size() < 3) fail("expected 'TIME click TARGET'");
      step.action = ReplayStep::Action::Click;
      // The third word's offset in the line is where the target begins: 10 in "0.5 click Main
      // Menu/btnPlay". Spaces inside the name stay as written.
      step.target = std::string(trim(content.substr(words[2].data() - content.data())));
    } else if (action == "press") {
      if (words.size() < 3) fail("expected 'TIME press BUTTON'");
      step.action = ReplayStep::Action::Press;
      step.target = nameBefore(words, 0);
    } else if (action == "hold") {
      // Time, action, one name word and the duration make four, the fewest that leave nameBefore()
      // a name.
      if (words.size() < 4) fail("expected 'TIME hold BUTTON SECONDS'");
      step.action = ReplayStep::Action::Hold;
      step.target = nameBefore(words, 1);
      step.duration = duration(words.back());
    } else if (action == "axis") {
      if (words.size() < 5) fail("expected 'TIME axis AXIS VALUE SECONDS'");
      step.action = ReplayStep::Action::Axis;
      step.target = nameBefore(words, 2);
      step.value = number<float>(words[words.size() - 2], "axis value");
      step.duration = duration(words.back());
    } else if (action == "key") {
      // Unlike button and axis names, a key name is a single word, so the count is exact.
      expectWords(words, 4, "TIME key KEY SECONDS");
      step.action = ReplayStep::Action::Key;
      step.target = std::string(words[2]);
      auto key = engine::keyCodeFromName(words[2]);
      // None has to be refused separately because it is a KeyCode value but names no key to hold.
      if (!key || *key == engine::KeyCode::None) fail("unknown key '" + std::string(words[2]) + "'");
      step.key = *key;
      step.duration = duration(words[3]);
    } else if (action == "end") {
      expectWords(words, 2, "TIME end");
      step.action = ReplayStep::Action::End;
    } else {
      fail("unknown action '" + std::string(action) + "' (click, press, hold, axis, key or end)");
    }
    return step;
  }

 private:
  const std::string& source_;
  int line_;
};

}  // namespace

ReplayScript ReplayScript::parse(std::string_view text, const std::string& source) {
  ReplayScript script;
  int lineNumber = 0;
  std::size_t pos = 0;
  // With `<=`, a text ending in a newline takes one more pass over an empty line, which is
  // skipped. Without a final newline, end becomes text.size() and pos goes one past it, ending the
  // loop.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Blank and comment lines count too, so the number in an error matches the file.
    ++lineNumber;
    // Without a '#', find gives npos and substr keeps the whole line. A '#' inside a name also
    // starts a comment.
    std::string_view content = trim(line.substr(0, line.find('#')));
    if (content.empty()) continue;
    script.steps_.push_back(LineParser(source, lineNumber).parse(content));
  }
  // The player walks the steps by index and stops at the first one not yet due, so an unsorted
  // step would hold up those behind it. Stability keeps file order at equal times.
  std::stable_sort(script.steps_.begin(), script.steps_.end(),
                   [](const ReplayStep& a, const ReplayStep& b) { return a.time < b.time; });
  return script;
}

// Steps are sorted, so the first end step found is the earliest.
std::optional<double> ReplayScript::endTime() const {
  for (const auto& step : steps_)
    if (step.action == ReplayStep::Action::End) return step.time;
  return std::nullopt;
}

ReplayScript ReplayScript::load(const std::string& path) {
  std::string error;
  const auto bytes = engine::nrbf::readFileBytes(path, &error, kMaxFileBytes);
  if (!bytes) throw ReplayError("cannot read replay file: " + error);
  return parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path);
}

}  // namespace mechshift::app
