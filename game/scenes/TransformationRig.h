#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Mesh;
class Object;
class Scene;
}  // namespace engine

namespace mechshift {

class GameManager;

namespace transformationRig {

// Seconds of the old model's "Switch" animation before it brings the new form in.
constexpr float kSwitchEventAt = 0.8f;

// The show between two forms: a rig with its own camera (shaken when the new form appears), a flash,
// and one transformation model per form. `shapes` make the form meshes in form order, when one is first
// drawn; each switch control starts the show towards its form.
using MeshSource = std::function<std::shared_ptr<const engine::Mesh>()>;
void build(engine::Scene& scene, GameManager& manager, const std::vector<MeshSource>& shapes,
           const std::vector<engine::Object*>& switchButtons);

}  // namespace transformationRig
}  // namespace mechshift
