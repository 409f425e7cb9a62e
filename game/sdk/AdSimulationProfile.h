#pragma once

#include <string>
#include <string_view>

namespace mechshift::sdk {

// How a simulated ad network behaves. Read from content/ads/simulation.json: a "default" block and a
// block per network under "networks", each with any of these fields.
struct AdSimulationProfile {
  // Share of loads that end with an advert, 0 to 1; spread evenly over successive loads so a run is
  // the same every time.
  double fillRate = 1.0;
  // Real seconds from a load request to its answer.
  double loadSeconds = 0.5;
  // Real seconds an advert stays on screen before it closes by itself.
  double showSeconds = 3.0;
  // Whether the viewer watches a rewarded video to the end (a reward) or leaves early (none).
  bool watchToEnd = true;
  // What a load without an advert reports.
  std::string noFillMessage = "No fill";
};

// The profiles in use. Loaded from the content folder on first use; tests set their own.
class AdSimulation {
 public:
  static AdSimulationProfile profileFor(std::string_view network);
  static void setProfile(std::string_view network, AdSimulationProfile profile);
  // Forgets set profiles and reads the content file again on next use.
  static void reset();
};

}  // namespace mechshift::sdk
