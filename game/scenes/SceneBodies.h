#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace engine {
class Mesh;
class Object;
class Scene;
}  // namespace engine

namespace mechshift::sceneBodies {

// A coloured mesh placed in the world, with a material of its own so it can be repainted alone.
engine::Object& solid(engine::Scene& scene, const std::string& name, engine::Object* parent,
                      std::shared_ptr<const engine::Mesh> mesh, glm::vec4 colour, glm::vec3 position);

}  // namespace mechshift::sceneBodies
