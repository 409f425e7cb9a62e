/*
 * Keeps frame durations and writes screenshots as play reaches their times. Shots are sorted once,
 * and next_ marks the first one still to be taken, so a check with nothing due costs one
 * comparison. Durations go to the optional log and to a ring of recent values, which recent()
 * summarises.
 */
#include "app/desktop/FrameRecorder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/Bitmap.h"
#include "engine/platform/OutputFile.h"

namespace mechshift::app {

FrameRecorder::FrameRecorder(std::vector<Shot> shots, const std::optional<std::string>& frameLog)
    : shots_(std::move(shots)) {
  std::stable_sort(shots_.begin(), shots_.end(), [](const Shot& a, const Shot& b) { return a.seconds < b.seconds; });
  if (frameLog) {
    log_.open(*frameLog, std::ios::trunc);
    if (!log_) engine::Log::error("Frame log " + *frameLog + " cannot be written");
  }
}

void FrameRecorder::recordFrame(double duration) {
  double ms = duration * 1000.0;
  if (log_.is_open()) log_ << ms << '\n';
  // Until the ring is full, values are appended; after that recentNext_ points at the oldest
  // value, which is overwritten.
  if (recentMs_.size() < kRecentFrames) {
    recentMs_.push_back(ms);
  } else {
    recentMs_[recentNext_] = ms;
    recentNext_ = (recentNext_ + 1) % kRecentFrames;
  }
}

void FrameRecorder::takeDueShots(double played, const std::function<engine::Bitmap()>& capture) {
  if (next_ >= shots_.size() || shots_[next_].seconds > played) return;
  // Several shots due at once share one picture.
  engine::Bitmap picture = capture();
  std::vector<std::uint8_t> png = picture.encodePng();
  // next_ moves on after a failed write too, so a bad path is reported once and not retried every
  // frame.
  for (; next_ < shots_.size() && shots_[next_].seconds <= played; ++next_) {
    // Replaced whole (a crash leaves no half picture), or written through when it names a device or FIFO.
    std::string error;
    if (png.empty() || !engine::writeOutputFile(shots_[next_].file, png, &error))
      engine::Log::error("Screenshot " + shots_[next_].file + " cannot be written" + (error.empty() ? "" : ": " + error));
    else
      engine::Log::debug("Screenshot " + shots_[next_].file + " taken at " + std::to_string(played) + " s");
  }
}

// Takes its list by value because it sorts it; recent() relies on this to keep the ring in time
// order.
FrameRecorder::Stats FrameRecorder::summarise(std::vector<double> ms) {
  Stats stats;
  stats.frames = ms.size();
  if (ms.empty()) return stats;
  std::sort(ms.begin(), ms.end());
  auto rank = [&](double q) {
    // Nearest rank: for 240 values, 0.99 * 240 = 237.6 rounds up to the 238th, index 237.
    std::size_t i = static_cast<std::size_t>(std::ceil(q * static_cast<double>(ms.size()))) - 1;
    return ms[std::min(i, ms.size() - 1)];
  };
  stats.median = ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2.0;
  stats.p99 = rank(0.99);
  // Derived from the median, so a few slow frames hardly move it: 16 ms gives 62.5 fps.
  stats.fps = stats.median > 0.0 ? 1000.0 / stats.median : 0.0;
  return stats;
}

FrameRecorder::Stats FrameRecorder::recent() const { return summarise(recentMs_); }

}  // namespace mechshift::app
