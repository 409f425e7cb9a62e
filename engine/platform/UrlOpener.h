#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Events.h"

namespace engine {

// Opens web links (see isWebAddress) (store pages, more-games links) in the desktop's browser through xdg-open, started
// directly with an argument vector, never through a shell. Only http and https links are opened: a link
// comes from the remote configuration, and file:, javascript: or a custom scheme must not reach the
// desktop's handlers.
class UrlOpener {
 public:
  // Receives an accepted link instead of the browser; returns whether it was opened.
  using Handler = std::function<bool(const std::string& url)>;

  // True if the link was handed on. A refused link is logged.
  static bool open(std::string_view url);
  // Replaces the browser (tests, headless runs); an empty handler restores it.
  static void setHandler(Handler handler);

  // Raised when an accepted link could not be opened: no opener could be started, the handler said no,
  // or the opener ended in failure (no browser set up). The reason is logged as a warning first.
  static StaticEvent& failed();
  // Collects openers that have ended and reports failures; called once per frame by whoever shows them.
  static void poll();

 private:
  static bool launchBrowser(const std::string& url);
};

}  // namespace engine
