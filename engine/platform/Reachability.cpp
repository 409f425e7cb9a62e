/*
 * Answers from the override when one is set; otherwise reads the kernel's IPv4 and then IPv6
 * routing table as text and searches for a default route. Both parsers split rows into fields and
 * share one test of interface and flags.
 */
#include "engine/platform/Reachability.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/ProcessState.h"

namespace engine {

namespace {

constexpr unsigned long kRouteUp = 0x0001;
// A reject route exists to refuse traffic, so it is no way out even when it is up.
constexpr unsigned long kRouteReject = 0x0200;

std::optional<bool>& forced() {
  static std::optional<bool> value;
  return value;
}

const ProcessState::Registration kReset{[] { forced().reset(); }};

// A file that cannot be opened gives an empty string, in which the parsers find no route.
std::string readFile(const char* path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> fields(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string field; in >> field;) out.push_back(field);
  return out;
}

bool parseHex(const std::string& text, unsigned long& value) {
  try {
    std::size_t used = 0;
    value = std::stoul(text, &used, 16);
    // The whole field must be hex: "1G" stops after one of two characters and is refused.
    return used == text.size();
  } catch (...) {
    return false;
  }
}

bool usableRoute(const std::string& interface, const std::string& flagsText) {
  unsigned long flags = 0;
  // Flags 0003 pass; 0203 has the reject bit and fails.
  return interface != "lo" && parseHex(flagsText, flags) && (flags & kRouteUp) && !(flags & kRouteReject);
}

}  // namespace

// Columns: Iface Destination Gateway Flags RefCnt Use Metric Mask ...; a default route has destination
// and mask 0.
bool Reachability::hasDefaultRouteV4(std::string_view routeTable) {
  std::istringstream in{std::string(routeTable)};
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    auto f = fields(line);
    if (f.size() < 8) continue;
    unsigned long destination = 1, mask = 1;
    if (parseHex(f[1], destination) && parseHex(f[7], mask) && destination == 0 && mask == 0 && usableRoute(f[0], f[3]))
      return true;
  }
  return false;
}

// Columns: destination, prefix length, source, source prefix length, next hop, metric, refcount, use,
// flags, interface; a default route is ::/0.
bool Reachability::hasDefaultRouteV6(std::string_view routeTable) {
  std::istringstream in{std::string(routeTable)};
  std::string line;
  // This table has no header, so the first line is parsed too.
  while (std::getline(in, line)) {
    auto f = fields(line);
    if (f.size() < 10) continue;
    if (f[0] == std::string(32, '0') && f[1] == "00" && usableRoute(f[9], f[8])) return true;
  }
  return false;
}

NetworkReachability Reachability::status() {
  // The condition asks whether an override is set, not what it says; a forced false still enters
  // the branch.
  if (auto value = forced())
    return *value ? NetworkReachability::ViaLocalAreaNetwork : NetworkReachability::NotReachable;
  bool reachable =
      hasDefaultRouteV4(readFile("/proc/net/route")) || hasDefaultRouteV6(readFile("/proc/net/ipv6_route"));
  return reachable ? NetworkReachability::ViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void Reachability::setOverride(std::optional<bool> reachable) { forced() = reachable; }

std::optional<bool> Reachability::currentOverride() { return forced(); }

}  // namespace engine
