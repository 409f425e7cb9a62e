#pragma once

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
// and one transformation model per form. `models` are the form meshes in form order; each switch
// control starts the show towards its form.
void build(engine::Scene& scene, GameManager& manager, const std::vector<std::shared_ptr<const engine::Mesh>>& models,
           const std::vector<engine::Object*>& switchButtons);

}  // namespace transformationRig
}  // namespace mechshift
