/*
 * Saves pending preferences as each frame ends and again on destruction.
 */
#include "engine/platform/PreferenceSystem.h"

#include "engine/platform/Prefs.h"

namespace engine {

PreferenceSystem::~PreferenceSystem() { Prefs::save(); }

void PreferenceSystem::endFrame() { Prefs::save(); }

}  // namespace engine
