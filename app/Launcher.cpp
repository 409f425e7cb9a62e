#include "app/Launcher.h"

#include <iostream>

#include "app/cli/CommandLine.h"
#include "app/headless/HeadlessRunner.h"
#include "app/headless/StopSignal.h"
#include "app/replay/ReplayScript.h"

namespace mechshift::app {

int Launcher::main(int argc, char** argv) {
  try {
    Options options = CommandLine::parse(argc, argv);
    if (options.help) {
      std::cout << CommandLine::usage();
      return 0;
    }
    bool windowed = !options.headless;
    HeadlessRunner runner(std::move(options));
    if (windowed) std::cerr << "mechshift: no desktop window in this build yet; running the headless game\n";
    StopSignal::install();
    return runner.run();
  } catch (const UsageError& e) {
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
