/*
 * Combines component state with canvas visibility, asked afresh at each call.
 */
#include "engine/input/TouchControl.h"

#include "engine/ui/UiTraversal.h"

namespace engine {

bool TouchControl::reachable() const { return isActiveAndEnabled() && UiTraversal::isShown(object()); }

}  // namespace engine
