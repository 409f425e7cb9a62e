/*
 * Passes accepted links either to an installed handler or to a spawned xdg-open process, and
 * reports the ones that fail. A launch returns before its outcome is known, so the child's pid
 * goes on a list that poll and the next launch go through without blocking. A child that exited
 * with a non-zero status then raises the same event as a launch that could not start. The handler,
 * the list and the event are shared statics without locking, so calls belong on one thread.
 */
#include "engine/platform/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/LogText.h"
#include "engine/platform/WebAddress.h"

extern char** environ;

namespace engine {

namespace {

UrlOpener::Handler& handler() {
  static UrlOpener::Handler current;
  return current;
}

const ProcessState::Registration kReset{[] { handler() = nullptr; }};

std::vector<pid_t>& children() {
  static std::vector<pid_t> list;
  return list;
}

void reportFailure(const std::string& why) {
  Log::warning("Link not opened: " + why);
  UrlOpener::failed().raise();
}

// xdg-open exits as soon as it has handed the link on; collect the ones that are done so none stays a
// zombie for long, and tell the player when one found nothing to hand the link to.
void reapChildren() {
  auto& list = children();
  // Exit codes are gathered first and reported after the erase: a listener of the failed event may
  // open another link, which changes this same list.
  std::vector<int> failures;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](pid_t pid) {
                              int status = 0;
                              pid_t done = waitpid(pid, &status, WNOHANG);
                              // Zero means the child still runs and stays listed. An error from
                              // waitpid falls through and drops the pid, as asking again would not
                              // help.
                              if (done == 0) return false;
                              if (done == pid && WIFEXITED(status) && WEXITSTATUS(status) != 0)
                                failures.push_back(WEXITSTATUS(status));
                              return true;
                            }),
             list.end());
  for (int code : failures) reportFailure("xdg-open found no way to open it (exit status " + std::to_string(code) + ")");
}

}  // namespace

bool UrlOpener::open(std::string_view url) {
  if (!isWebAddress(url)) {
    Log::warning("Refusing to open a link that is not an http or https address: " + logExcerpt(url, 200));
    return false;
  }
  std::string link(url);
  // An installed handler has the last word: when it declines, the browser is not tried.
  if (const Handler& h = handler()) {
    if (h(link)) return true;
    reportFailure("nothing took the link");
    return false;
  }
  return launchBrowser(link);
}

void UrlOpener::setHandler(Handler h) { handler() = std::move(h); }

StaticEvent& UrlOpener::failed() {
  static StaticEvent event;
  return event;
}

void UrlOpener::poll() {
  if (!children().empty()) reapChildren();
}

bool UrlOpener::launchBrowser(const std::string& url) {
  reapChildren();
  std::string program = "xdg-open";
  std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number instead of setting errno, hence strerror(rc) below.
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    reportFailure("could not start xdg-open: " + std::string(std::strerror(rc)));
    return false;
  }
  children().push_back(pid);
  return true;
}

}  // namespace engine
