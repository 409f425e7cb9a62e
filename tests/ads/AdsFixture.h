/*
 * Gives the advert tests a known starting point and a few helpers. The constructor resets
 * preferences, the ad simulation, the shared load statuses and the network flags; the destructor
 * lifts the reachability override and resets the simulation again. A test then creates a
 * sequencer, hands it identifier slots, lets time run and reads what is on screen from the
 * advert's caption.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Reachability.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsSequence.h"
#include "game/ads/adAvailable.h"
#include "game/sdk/AdSimulationProfile.h"
#include "tests/support/EngineFixture.h"

namespace mechshift::testing {

// A running ad sequencer over simulated networks that fill every load in 0.1 s and show for 0.5 s.
class AdsTest : public EngineTest {
 protected:
  AdsTest() {
    engine::Prefs::close();
    sdk::AdSimulation::reset();
    for (const char* network : {"admob", "audience", "unityads", "vungle", "applovin"})
      sdk::AdSimulation::setProfile(network, profile());
    // The statuses are static and would otherwise carry over from an earlier test.
    adAvailable::UnityRewardLoaded = adAvailable::AdmobRewardLoaded = "Failed";
    adAvailable::FbRewardLoaded = adAvailable::VungleRewardLoaded = "Failed";
    AdsSequence::Internet_Available = false;
    engine::Reachability::setOverride(true);
  }
  ~AdsTest() override {
    // An empty optional removes the override, so tests outside this fixture do not inherit it.
    engine::Reachability::setOverride(std::nullopt);
    sdk::AdSimulation::reset();
  }

  static sdk::AdSimulationProfile profile(double fillRate = 1.0, bool watchToEnd = true) {
    sdk::AdSimulationProfile p;
    p.fillRate = fillRate;
    p.loadSeconds = 0.1;
    p.showSeconds = 0.5;
    p.watchToEnd = watchToEnd;
    return p;
  }

  // Runs one frame before returning, so the new component has been through a frame when the test
  // configures it.
  AdsSequence& sequencer() {
    auto& ads = make("Ads").addComponent<AdsSequence>();
    frames(1);
    return ads;
  }

  // Identifier slots with the given entries filled.
  static std::vector<std::string> slots(std::initializer_list<std::pair<int, std::string>> filled) {
    // Unnamed slots stay empty strings. Indices must lie from 0 to 19, as the write below is
    // unchecked.
    std::vector<std::string> ids(20);
    for (auto& [slot, value] : filled) ids[static_cast<std::size_t>(slot)] = value;
    return ids;
  }

  // The caption of the test advert on screen, or "" when none is.
  std::string advertOnScreen() {
    auto& persistent = engine.scenes().persistentScene();
    for (std::size_t i = 0; i < persistent.rootCount(); ++i) {
      auto& root = persistent.root(i);
      if (root.name() != "TestAdvert") continue;
      // The caption sits either directly under the advert's root or inside a banner, so both paths
      // are tried.
      if (auto* caption = root.find("Caption")) return caption->getComponent<engine::Text>()->text();
      if (auto* caption = root.find("Banner/Caption")) return caption->getComponent<engine::Text>()->text();
    }
    return "";
  }
};

}  // namespace mechshift::testing
