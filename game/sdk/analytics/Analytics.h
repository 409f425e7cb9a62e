#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "game/sdk/analytics/AnalyticsEvent.h"
#include "game/sdk/analytics/AnalyticsEventFile.h"
#include "game/sdk/analytics/DependencyStatus.h"

namespace mechshift::sdk {

// The analytics client. Events are kept in memory for the run, written to the log one line each and,
// when an event file is set, appended to it. There is no network service behind it: the record is the
// service. One client per engine, created on first use.
class Analytics : public engine::EngineSystem {
 public:
  static constexpr int kFrameOrder = engine::FrameOrder::kGame;
  using DependencyCallback = std::function<void(DependencyStatus)>;

  // Set to a file name to have events appended to that file in the data directory.
  static constexpr const char* kEventFileVariable = "MECHSHIFT_ANALYTICS_FILE";

  Analytics();
  // The current engine's client.
  static Analytics& instance();

  // Checks what the client needs (a writable data directory once an event file is set) and reports the
  // result at the start of a later frame, never during this call.
  void checkAndFixDependenciesAsync(DependencyCallback onDone);

  void logEvent(std::string name, std::vector<AnalyticsParameter> parameters = {});
  // The screen later events are attributed to. The class is the service's optional grouping of screens.
  void setCurrentScreen(std::string screenName, std::string screenClass = {});

  const std::vector<AnalyticsEvent>& events() const { return events_; }
  const std::string& currentScreen() const { return screen_; }
  const std::string& currentScreenClass() const { return screenClass_; }

  bool setEventFile(std::string_view name) { return file_.setName(name); }
  void clearEventFile() { file_.clear(); }
  const AnalyticsEventFile& eventFile() const { return file_; }

  void beginFrame() override;

 private:
  DependencyStatus checkDependencies();

  std::vector<AnalyticsEvent> events_;
  std::string screen_;
  std::string screenClass_;
  AnalyticsEventFile file_;
  std::vector<DependencyCallback> pendingChecks_;
};

}  // namespace mechshift::sdk
