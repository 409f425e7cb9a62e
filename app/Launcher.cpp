/*
 * Carries one run from argv to exit code. The parsed options go to a window session if the desktop
 * module loads and reports itself available, and otherwise to the headless runner, which also
 * serves as the fallback. Both ways mark the end of the process once the run is over, and errors
 * from either reach the handlers in main().
 */
#include "app/Launcher.h"

#include <algorithm>
#include <iostream>

#include "app/DesktopModule.h"
#include "app/cli/CommandLine.h"
#include "app/headless/HeadlessRunner.h"
#include "app/session/StderrLog.h"
#include "app/session/StopSignal.h"
#include "app/replay/ReplayScript.h"
#include "app/session/GameSession.h"
#include "app/session/ProcessEnd.h"
#include "game/settings/GameSettings.h"

namespace mechshift::app {

namespace {

int runInWindow(const DesktopEntry& desktop, Options options) {
  GameSession session(std::move(options));
  session.start();
  DesktopOptions window;
  window.width = GameSettings::windowWidth();
  window.height = GameSettings::windowHeight();
  window.fullscreen = GameSettings::fullscreen();
  window.vsync = GameSettings::vsync();
  // options was moved into the session, so it has to be read back from there from here on.
  const Options& o = session.options();
  if (o.frames) window.frameLimit = *o.frames;
  // A window runs on the real clock, so its time limit is real seconds, not a count of fixed frames.
  if (o.seconds) window.secondsLimit = *o.seconds;
  // The lambdas hold session by reference; it outlives window because it is declared first.
  window.stopRequested = [&session] { return StopSignal::requested() || session.runOver(); };
  for (const ScreenshotRequest& shot : o.screenshots) window.screenshots.push_back({shot.seconds, shot.file});
  window.frameLog = o.frameLog;
  // The earlier end wins: with --frames 600 and a replay ending at frame 400 the limit is 400;
  // without --frames it is the replay's end.
  if (auto end = session.replayEndFrame()) window.frameLimit = std::min(window.frameLimit.value_or(*end), *end);
  window.beforeFrame = [&session](long frame) { session.beforeFrame(frame); };
  // Replays count fixed frames, so a recorded or replayed window session steps like the headless game.
  if (o.record || o.replay) window.fixedStep = GameSession::kFrameStep;
  int code = desktop.run(session.engine(), window);
  session.finish();
  // After finish(), but before session is destroyed on return: from here on operator delete may
  // keep the blocks that teardown releases.
  ProcessEnd::begin();
  return code;
}

}  // namespace

int Launcher::main(int argc, char** argv) {
  try {
    Options options = CommandLine::parse(argc, argv);
    if (options.help) {
      std::cout << CommandLine::usage();
      return 0;
    }
    if (options.version) {
      std::cout << "mechshift " << MECHSHIFT_VERSION << '\n';
      return 0;
    }
    StopSignal::install();
    StderrLog stderrLog;
    std::string noWindow;
    if (!options.headless) {
      const DesktopEntry* desktop = DesktopModule::load(&noWindow);
      // options is moved only on the path that returns, so the headless fallback below still finds
      // it whole.
      if (desktop && desktop->available(&noWindow)) return runInWindow(*desktop, std::move(options));
    }
    bool fallback = !options.headless;
    HeadlessRunner runner(std::move(options));
    if (fallback)
      std::cerr << "mechshift: no desktop window (" << noWindow << "); playing the headless game for "
                << runner.frameLimit() * static_cast<double>(HeadlessRunner::kFrameStep) << " s\n";
    int code = runner.run();
    ProcessEnd::begin();
    return code;
  } catch (const UsageError& e) {
    // The specific handlers must stand before std::exception, which would otherwise catch bad
    // input too and return 1.
    std::cerr << "mechshift: " << e.what() << '\n';
    return 2;
  } catch (const ReplayError& e) {
    std::cerr << "mechshift: " << e.what() << '\n';
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "mechshift: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace mechshift::app
