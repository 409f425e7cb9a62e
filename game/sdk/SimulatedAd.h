#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/sdk/AdSimulationProfile.h"
#include "game/sdk/AdFormat.h"

namespace mechshift::sdk {

// Callbacks of one advert object; any may be left empty. They run on the main thread, from the frame
// after the event (never from inside load() or show()), as a network's SDK would deliver them.
struct AdListener {
  std::function<void()> loaded = {};
  std::function<void(const std::string& message)> failedToLoad = {};
  // The advert is on screen (the impression).
  std::function<void()> opened = {};
  std::function<void()> closed = {};
  // A rewarded video was watched to the end; comes before closed.
  std::function<void()> rewarded = {};
};

struct SimulatedAdState;

// One advert object of a simulated network: it loads on engine real time, fills as its network's
// profile says and shows a visible test advert over the screen. Interstitials and rewarded videos close
// by themselves after the profile's time or when the viewer presses the advert's close button (a
// rewarded video closed early pays nothing); a banner stays until close().
class SimulatedAd {
 public:
  SimulatedAd(std::string network, AdFormat format);
  ~SimulatedAd();
  SimulatedAd(const SimulatedAd&) = delete;
  SimulatedAd& operator=(const SimulatedAd&) = delete;

  // Listeners add up, as they do on the networks' shared advert objects.
  void addListener(AdListener listener);
  // Asks for an advert for the unit; ignored while a load runs or an advert waits to be shown. An
  // empty unit fails.
  void load(const std::string& unitId);
  bool isLoaded() const;
  bool isLoading() const;
  bool isShowing() const;
  // Puts the loaded advert on screen: true, or false when none is loaded.
  bool show();
  // Where a banner shows; across the top of the screen unless set.
  void setBannerRect(BannerRect rect);
  // Takes the advert off the screen (a banner; an advert cut short), and forgets a loaded one.
  void close();

  const std::string& network() const;
  AdFormat format() const;
  const std::string& unitId() const;

 private:
  std::shared_ptr<SimulatedAdState> state_;
};

}  // namespace mechshift::sdk
