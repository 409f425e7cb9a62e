#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
};

// The one platform log every diagnostic line goes through. Sinks are plain callbacks so the front end can
// mirror lines to stderr or a file and tests can capture them.
class Log {
 public:
  using Sink = std::function<void(const LogEntry&)>;

  static void debug(std::string_view text) { write(LogLevel::Debug, text); }
  static void warning(std::string_view text) { write(LogLevel::Warning, text); }
  static void error(std::string_view text) { write(LogLevel::Error, text); }
  static void write(LogLevel level, std::string_view text);

  static int addSink(Sink sink);
  static void removeSink(int id);

  static const char* levelName(LogLevel level);
};

// Collects every line written while it lives; tests assert on it.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& entries() const { return entries_; }
  bool contains(std::string_view text) const;
  bool containsPrefix(std::string_view prefix) const;
  int count(std::string_view text) const;
  void clear() { entries_.clear(); }

 private:
  std::vector<LogEntry> entries_;
  int sink_;
};

}  // namespace engine
