/*
 * Records analytics events and answers dependency checks one frame step after they were asked for.
 * An event is stamped with the current screen and frame, logged, appended to the event file if one
 * is configured, and then kept in memory. Checks wait in a queue that beginFrame() empties.
 */
#include "game/sdk/analytics/Analytics.h"

#include <cstdlib>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/DataDirectory.h"

namespace mechshift::sdk {

Analytics::Analytics() {
  // A variable that is set but empty counts as unset, so no file name is tried and no refusal is
  // logged.
  if (const char* name = std::getenv(kEventFileVariable); name && *name) setEventFile(name);
}

Analytics& Analytics::instance() { return engine::Engine::current().system<Analytics>(); }

void Analytics::checkAndFixDependenciesAsync(DependencyCallback onDone) { pendingChecks_.push_back(std::move(onDone)); }

void Analytics::beginFrame() {
  if (pendingChecks_.empty()) return;
  // A callback may ask for another check; that one is answered next frame.
  std::vector<DependencyCallback> due = std::exchange(pendingChecks_, {});
  // Looping over the swapped-out list keeps the iterators valid when a callback queues another
  // check.
  for (auto& onDone : due) {
    DependencyStatus status = checkDependencies();
    if (onDone) onDone(status);
  }
}

DependencyStatus Analytics::checkDependencies() {
  if (!file_.configured()) return DependencyStatus::Available;
  // Fixing means creating the data directory; when that cannot be done the file cannot be written.
  return engine::DataDirectory::prepare() ? DependencyStatus::Available : DependencyStatus::UnavailablePermission;
}

void Analytics::logEvent(std::string name, std::vector<AnalyticsParameter> parameters) {
  // The screen is copied in, so a later setCurrentScreen() leaves recorded events unchanged.
  AnalyticsEvent event{std::move(name), std::move(parameters), screen_, engine::Time::frameCount()};
  std::string line = "Analytics event " + event.name;
  if (!event.parameters.empty()) line += " " + event.parametersJson().dump();
  engine::Log::debug(line);
  if (file_.configured()) file_.append(event.toJson());
  // Moved last, because the log line and the file line above still read the event.
  events_.push_back(std::move(event));
}

void Analytics::setCurrentScreen(std::string screenName, std::string screenClass) {
  screen_ = std::move(screenName);
  screenClass_ = std::move(screenClass);
  engine::Log::debug("Analytics screen " + nlohmann::json(screen_).dump());
  if (file_.configured()) {
    nlohmann::ordered_json line;
    line["screen"] = screen_;
    if (!screenClass_.empty()) line["screen_class"] = screenClass_;
    line["frame"] = engine::Time::frameCount();
    file_.append(line);
  }
}

}  // namespace mechshift::sdk
