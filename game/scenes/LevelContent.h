#pragma once

#include <cstddef>

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace mechshift {

class GameManager;
struct LevelSpec;

namespace levelContent {

// Traffic and pedestrians, handed to the game manager, which switches them on when a level starts.
void buildAmbient(engine::Scene& scene, GameManager& manager);

// One level's own content (its enemies), inactive until the level it belongs to starts.
engine::Object& buildLevelContent(engine::Scene& scene, const LevelSpec& spec, std::size_t number);

}  // namespace levelContent
}  // namespace mechshift
