/*
 * Looks up how each simulated network behaves, from a JSON file in the content folder. The first
 * lookup or override parses the file into one process-wide cache, and later calls read or edit
 * that cache until a reset empties it. Each network's block is laid over the file's default block,
 * which is itself laid over the struct's initial values.
 */
#include "game/sdk/AdSimulationProfile.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/Paths.h"

namespace mechshift::sdk {
namespace {

// Nothing in a profile may hold an advert or a load up for longer than this.
constexpr double kLongestSeconds = 600.0;

struct Profiles {
  AdSimulationProfile fallback;
  std::map<std::string, AdSimulationProfile, std::less<>> networks;
};

// `profile` arrives holding the inherited values. A field is replaced only when the block has it
// with the right JSON type, so a missing or mistyped one keeps what it inherited. Numbers are
// clamped: a fillRate of 1.5 becomes 1.0.
AdSimulationProfile read(const nlohmann::json& block, AdSimulationProfile profile) {
  if (!block.is_object()) return profile;
  auto number = [&](const char* key, double& into, double lo, double hi) {
    auto it = block.find(key);
    if (it != block.end() && it->is_number()) into = std::clamp(it->get<double>(), lo, hi);
  };
  number("fillRate", profile.fillRate, 0.0, 1.0);
  number("loadSeconds", profile.loadSeconds, 0.0, kLongestSeconds);
  number("showSeconds", profile.showSeconds, 0.0, kLongestSeconds);
  if (auto it = block.find("watchToEnd"); it != block.end() && it->is_boolean()) profile.watchToEnd = it->get<bool>();
  if (auto it = block.find("noFillMessage"); it != block.end() && it->is_string())
    profile.noFillMessage = it->get<std::string>();
  return profile;
}

Profiles loadContent() {
  Profiles profiles;
  auto path = engine::Paths::content() / "ads" / "simulation.json";
  std::ifstream in(path);
  if (!in) {
    engine::Log::warning("Ad simulation profile missing, every network fills: " + path.filename().string());
    return profiles;
  }
  // With exceptions turned off, malformed text comes back as a discarded value, which the next
  // test catches.
  auto json = nlohmann::json::parse(in, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    engine::Log::warning("Ad simulation profile is not a JSON object; every network fills");
    return profiles;
  }
  // Read before the networks, which start from a copy of it: with a default loadSeconds of 2, a
  // network that sets only fillRate still loads in 2 seconds.
  profiles.fallback = read(json.value("default", nlohmann::json::object()), {});
  if (auto it = json.find("networks"); it != json.end() && it->is_object())
    for (auto& [name, block] : it->items()) profiles.networks[name] = read(block, profiles.fallback);
  return profiles;
}

std::optional<Profiles>& cache() {
  static std::optional<Profiles> profiles;
  return profiles;
}

// Tests set profiles of their own; the next run reads the content file again.
const engine::ProcessState::Registration kReset{[] { cache().reset(); }};

Profiles& profiles() {
  if (!cache()) cache() = loadContent();
  return *cache();
}

}  // namespace

AdSimulationProfile AdSimulation::profileFor(std::string_view network) {
  auto& all = profiles();
  auto it = all.networks.find(network);
  return it == all.networks.end() ? all.fallback : it->second;
}

// Affects adverts constructed afterwards; an existing one keeps the copy it took.
void AdSimulation::setProfile(std::string_view network, AdSimulationProfile profile) {
  profiles().networks[std::string(network)] = std::move(profile);
}

void AdSimulation::reset() { cache().reset(); }

}  // namespace mechshift::sdk
