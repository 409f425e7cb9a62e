/*
 * Hands out class numbers as positions in one growing list of type records, so a number leads
 * straight back to its class.
 */
#include "engine/core/ComponentTypes.h"

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::vector<const std::type_info*>& enrolled() {
  static std::vector<const std::type_info*> types;
  return types;
}
}  // namespace

ComponentTypes::Number ComponentTypes::enroll(const std::type_info& type) {
  enrolled().push_back(&type);
  return static_cast<Number>(enrolled().size() - 1);
}

void ComponentTypes::checkNumber(const Component& component) {
  // `typeid` on the reference gives the object's real class. `learn` has already returned for
  // `kUnknown`, which would index past the list.
  if (typeid(component) == *enrolled()[component.typeNumber_]) return;
  Log::error(std::string("A component of class ") + typeid(component).name() + " carries the number of " +
             enrolled()[component.typeNumber_]->name());
  std::abort();
}

}  // namespace engine
