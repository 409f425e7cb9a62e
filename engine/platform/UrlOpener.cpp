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

// xdg-open exits as soon as it has handed the link on; collect the ones that are done so none stays a
// zombie for long.
void reapChildren() {
  auto& list = children();
  list.erase(std::remove_if(list.begin(), list.end(), [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
             list.end());
}

}  // namespace

bool UrlOpener::open(std::string_view url) {
  if (!isWebAddress(url)) {
    Log::warning("Refusing to open a link that is not an http or https address: " + logExcerpt(url, 200));
    return false;
  }
  std::string link(url);
  if (const Handler& h = handler()) return h(link);
  return launchBrowser(link);
}

void UrlOpener::setHandler(Handler h) { handler() = std::move(h); }

bool UrlOpener::launchBrowser(const std::string& url) {
  reapChildren();
  std::string program = "xdg-open";
  std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    Log::error("Could not start xdg-open: " + std::string(std::strerror(rc)));
    return false;
  }
  children().push_back(pid);
  return true;
}

}  // namespace engine
