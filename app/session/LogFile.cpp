#include "app/session/LogFile.h"

#include <stdexcept>

#include "engine/core/Log.h"

namespace mechshift::app {

LogFile::LogFile(const std::filesystem::path& file) : out_(file, std::ios::trunc), sink_(0) {
  if (!out_) throw std::runtime_error("cannot write log file " + file.string());
  sink_ = engine::Log::addSink([this](const engine::LogEntry& entry) {
    // A line break inside a message would split one event over two lines.
    std::string text = entry.text;
    for (char& c : text)
      if (c == '\n' || c == '\r') c = ' ';
    out_ << engine::Log::levelName(entry.level) << ' ' << text << '\n';
    out_.flush();
  });
}

LogFile::~LogFile() { engine::Log::removeSink(sink_); }

}  // namespace mechshift::app
