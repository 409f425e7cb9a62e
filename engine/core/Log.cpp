/*
 * Hands each log line to the registered sinks, and lets LogCapture register one that stores lines
 * while it lives. Sinks are known by the id addSink() returns, which removeSink() needs later.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
struct SinkEntry {
  int id;
  Log::Sink sink;
};
// Built on first use, so sinks can be added during static initialization.
std::vector<SinkEntry>& sinks() {
  static std::vector<SinkEntry> list;
  return list;
}
int nextSinkId = 1;
}  // namespace

// A sink removed by another during the call still gets this entry; one added meanwhile does not.
void Log::write(LogLevel level, std::string_view text) {
  LogEntry entry{level, std::string(text)};
  // A sink may remove itself while being called, so walk a snapshot.
  auto snapshot = sinks();
  for (auto& s : snapshot) s.sink(entry);
}

int Log::addSink(Sink sink) {
  int id = nextSinkId++;
  sinks().push_back({id, std::move(sink)});
  return id;
}

void Log::removeSink(int id) {
  auto& list = sinks();
  list.erase(std::remove_if(list.begin(), list.end(), [id](const SinkEntry& s) { return s.id == id; }), list.end());
}

const char* Log::levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  // Reached only by a value outside the enumerators.
  return "debug";
}

LogCapture::LogCapture() : sink_(Log::addSink([this](const LogEntry& e) { entries_.push_back(e); })) {}

LogCapture::~LogCapture() { Log::removeSink(sink_); }

// Matches whole lines, not parts: "disk" is not found in "disk full".
bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

// substr() stops at the end of a short line, so "ab" does not match the prefix "abc".
bool LogCapture::containsPrefix(std::string_view prefix) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const LogEntry& e) { return std::string_view(e.text).substr(0, prefix.size()) == prefix; });
}

int LogCapture::count(std::string_view text) const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.text == text; }));
}

}  // namespace engine
