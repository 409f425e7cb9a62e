#pragma once

namespace mechshift::sdk {

// Outcome of the analytics client's dependency check, as its callers see it.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};

// The status's name as log lines show it ("Available", "UnavailablePermission", ...).
const char* dependencyStatusName(DependencyStatus status);

}  // namespace mechshift::sdk
