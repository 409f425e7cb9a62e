#pragma once

#include "engine/audio/AudioSystem.h"

namespace mechshift::app {

// The ears of the game are on the camera that is drawn: the main camera, else the first one.
engine::ListenerPose cameraListener();

}  // namespace mechshift::app
