#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

// Whether the device has a network. The real check looks for a usable default route (IPv4 or IPv6) on
// an interface other than loopback, without any traffic; a desktop counts it as a local area network.
// An override (tests, --offline) replaces the check.
class Reachability {
 public:
  static NetworkReachability status();
  static bool isReachable() { return status() != NetworkReachability::NotReachable; }
  // true: always reachable; false: never; nullopt: the real check again.
  static void setOverride(std::optional<bool> reachable);
  static std::optional<bool> currentOverride();

  // The checks behind status(), on the text of /proc/net/route and /proc/net/ipv6_route.
  static bool hasDefaultRouteV4(std::string_view routeTable);
  static bool hasDefaultRouteV6(std::string_view routeTable);
};

}  // namespace engine
