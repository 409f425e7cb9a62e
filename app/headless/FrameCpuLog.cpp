/*
 * Formats all collected times in memory and hands them to the file writer in one call.
 */
#include "app/headless/FrameCpuLog.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/platform/OutputFile.h"

namespace mechshift::app {

bool FrameCpuLog::write() const {
  std::string text;
  // Twelve characters fit six digits before the point; longer lines just make the string grow.
  text.reserve(12 * milliseconds_.size());
  char line[32];
  for (double ms : milliseconds_) {
    std::snprintf(line, sizeof line, "%.4f\n", ms);
    text += line;
  }
  std::string error;
  if (engine::writeOutputFile(file_, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, &error))
    return true;
  engine::Log::error("Frame log " + file_ + " cannot be written: " + error);
  return false;
}

}  // namespace mechshift::app
