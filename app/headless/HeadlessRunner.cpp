#include "app/headless/HeadlessRunner.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "app/audio/AudioCapture.h"
#include "app/headless/FrameCpuLog.h"
#include "app/session/StopSignal.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/LogText.h"
#include "engine/platform/UrlOpener.h"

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
  else if (auto end = session_.replayEndFrame())
    frameLimit_ = *end;
  else if (o.autoplay)
    frameLimit_ = framesFor(kAutoplaySeconds);
  else
    frameLimit_ = std::max(framesFor(kDefaultSeconds), session_.replay() ? session_.replay()->lastFrame() + framesFor(1.0) : 0L);
  // A replay's end step ends the run early, whatever the limit.
  if (auto end = session_.replayEndFrame()) frameLimit_ = std::min(frameLimit_, *end);
}

int HeadlessRunner::run() {
  // A headless run starts no outside program: a link the game would open in the browser is logged.
  struct LinksLogged {
    LinksLogged() {
      engine::UrlOpener::setHandler([](const std::string& url) {
        engine::Log::debug("Headless run, not opening " + engine::logExcerpt(url));
        return true;
      });
    }
    ~LinksLogged() { engine::UrlOpener::setHandler({}); }
  } linksLogged;
  session_.start();
  auto& engine = session_.engine();
  const auto& captureFile = session_.options().audioCapture;
  // Headless play has no sound device; a capture listens through the loopback device instead.
  std::unique_ptr<AudioCapture> capture;
  if (captureFile) capture = AudioCapture::open(engine.system<engine::AudioSystem>());
  std::optional<FrameCpuLog> frameLog;
  if (session_.options().frameLog) frameLog.emplace(*session_.options().frameLog);
  if (frameLog) frameLog->begin();
  for (long frame = 1; frame <= frameLimit_; ++frame) {
    if (engine.quitRequested() || StopSignal::requested() || session_.runOver()) break;
    session_.beforeFrame(frame);
    engine.step(kFrameStep);
    if (capture) capture->advance(kFrameStep);
    if (frameLog) frameLog->endFrame();
  }
  if (frameLog) frameLog->write();
  if (capture) capture->write(*captureFile);
  capture.reset();
  session_.finish();
  return 0;
}

}  // namespace mechshift::app
