#pragma once

namespace engine {
class Object;
}

namespace mechshift {

class MapCanvasController;

namespace radarWidget {

// The HUD radar in the top right corner: its frame, the map area with the group that holds the enemy
// markers, and the form's arrow in the middle.
MapCanvasController& build(engine::Object& canvas);

}  // namespace radarWidget
}  // namespace mechshift
