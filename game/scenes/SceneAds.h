#pragma once

namespace engine {
class Scene;
}

namespace mechshift::sceneAds {

// The ad sequencer and the configuration reader on one object that outlives every load, so the
// document's answer still finds them after the first scene has gone. Added only while no sequencer is
// alive: coming back to the first scene neither fetches the configuration again nor starts a second
// set of adapters. The cross-promotion pop-up comes with them, on its own canvas that outlives loads.
void addAdvertising(engine::Scene& scene);

}  // namespace mechshift::sceneAds
