/*
 * Prints warnings and errors to stderr through a log sink, whose lambda shares ownership of the
 * set of texts already printed.
 */
#include "app/session/StderrLog.h"

#include <iostream>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Log.h"

namespace mechshift::app {

StderrLog::StderrLog() {
  auto printed = std::make_shared<std::set<std::string>>();
  sink_ = engine::Log::addSink([printed](const engine::LogEntry& entry) {
    if (entry.level == engine::LogLevel::Debug) return;
    // Only the text is compared, so an error worded like an earlier warning stays unprinted.
    if (!printed->insert(entry.text).second) return;
    std::string text = entry.text;
    for (char& c : text)
      if (c == '\n' || c == '\r') c = ' ';
    std::cerr << "mechshift: " << engine::Log::levelName(entry.level) << ": " << text << '\n';
  });
}

StderrLog::~StderrLog() { engine::Log::removeSink(sink_); }

}  // namespace mechshift::app
