#include "tests/desktop/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/desktop/DesktopFrontEnd.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace mechshift::testing {

namespace {

pid_t gServer = -1;

void stopServer() {
  if (gServer <= 0) return;
  kill(gServer, SIGTERM);
  waitpid(gServer, nullptr, 0);
  gServer = -1;
}

// Starts Xvfb on a display number of its own choosing and returns that number, or -1.
int startServer() {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return -1;
  }
  if (pid == 0) {
    close(fds[0]);
    int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
    }
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "2560x1440x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  gServer = pid;
  std::atexit(stopServer);
  std::string number;
  pollfd wait{fds[0], POLLIN, 0};
  char c = 0;
  // The server writes its display number and a newline once it accepts clients.
  while (poll(&wait, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
  close(fds[0]);
  if (number.empty()) {
    stopServer();
    return -1;
  }
  return std::atoi(number.c_str());
}

// The display probe starts the video layer, whose session-bus client keeps an allocation for the life of
// the process; the leak checker cannot tell it from ours, so the probe runs with the checker looking away.
bool probe(std::string* why) {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();
#endif
  bool available = app::DesktopFrontEnd::available(why);
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
  return available;
}

}  // namespace

bool VirtualDisplay::ensure(std::string* why) {
  if (gServer > 0) {
    // On a loaded machine the probe now and then finds SDL on a driver without a screen although the
    // server is up; a second look a moment later finds the server again.
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (probe(why)) return true;
      usleep(200 * 1000);
    }
    return false;
  }
  // With no display named there is nothing to probe (and the probe would complain on stderr).
  const char* named = std::getenv("DISPLAY");
  if (named && *named && probe(why)) return true;
  int display = startServer();
  if (display < 0) {
    if (why) *why = "no display answers and Xvfb could not be started";
    return false;
  }
  setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
  return probe(why);
}

}  // namespace mechshift::testing
