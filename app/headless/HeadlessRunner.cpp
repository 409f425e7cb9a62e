#include "app/headless/HeadlessRunner.h"

#include <algorithm>
#include <memory>

#include "app/audio/AudioCapture.h"
#include "app/session/StopSignal.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace mechshift::app {

namespace {

long framesFor(double seconds) { return ReplayPlayer::framesFor(seconds, HeadlessRunner::kFrameStep); }

}  // namespace

HeadlessRunner::HeadlessRunner(Options options) : session_(std::move(options)) {
  const Options& o = session_.options();
  if (o.frames)
    frameLimit_ = *o.frames;
  else if (o.seconds)
    frameLimit_ = framesFor(*o.seconds);
  else
    frameLimit_ = std::max(framesFor(kDefaultSeconds), session_.replay() ? session_.replay()->lastFrame() + framesFor(1.0) : 0L);
}

int HeadlessRunner::run() {
  session_.start();
  auto& engine = session_.engine();
  ReplayPlayer* replay = session_.replay();
  const auto& captureFile = session_.options().audioCapture;
  // Headless play has no sound device; a capture listens through the loopback device instead.
  std::unique_ptr<AudioCapture> capture;
  if (captureFile) capture = AudioCapture::open(engine.system<engine::AudioSystem>());
  for (long frame = 1; frame <= frameLimit_; ++frame) {
    if (engine.quitRequested() || StopSignal::requested()) break;
    if (replay) replay->beginFrame(frame);
    engine.step(kFrameStep);
    if (capture) capture->advance(kFrameStep);
  }
  if (capture) capture->write(*captureFile);
  capture.reset();
  session_.finish();
  return 0;
}

}  // namespace mechshift::app
