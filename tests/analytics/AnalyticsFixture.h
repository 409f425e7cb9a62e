/*
 * Gives the analytics cases short access to the shared client, its recorded events and the log.
 * Work goes through reporter or client, and the helpers read back what was recorded.
 */
#pragma once

#include <string>
#include <vector>

#include "game/analytics/FbAnalytics.h"
#include "game/sdk/analytics/Analytics.h"
#include "tests/support/EngineFixture.h"

namespace mechshift::testing {

class AnalyticsTest : public EngineTest {
 protected:
  sdk::Analytics& client() { return sdk::Analytics::instance(); }
  // A live reference: events logged later appear in it too.
  const std::vector<sdk::AnalyticsEvent>& events() { return client().events(); }
  std::vector<std::string> eventNames() {
    std::vector<std::string> names;
    for (const auto& e : events()) names.push_back(e.name);
    return names;
  }
  int countOf(const std::string& name) {
    int n = 0;
    for (const auto& e : events()) n += e.name == name;
    return n;
  }
  // Position of the first log line with exactly this text, or -1.
  int logIndex(const std::string& text) {
    const auto& entries = log.entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].text == text) return static_cast<int>(i);
    // Check for -1 before comparing positions, because it sorts ahead of each real line.
    return -1;
  }
  FbAnalytics& reporter(const std::string& name = "Analytics") { return make(name).addComponent<FbAnalytics>(); }
};

}  // namespace mechshift::testing
