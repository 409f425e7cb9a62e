/*
 * Builds a visible object from a mesh and a material created on the spot. The mesh is held as
 * shared and read-only, so many bodies can use one; the position is set after the object has got
 * its parent.
 */
#include "game/scenes/SceneBodies.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace mechshift::sceneBodies {

engine::Object& solid(engine::Scene& scene, const std::string& name, engine::Object* parent,
                      std::shared_ptr<const engine::Mesh> mesh, glm::vec4 colour, glm::vec3 position) {
  engine::Object& object = scene.createObject(name, parent);
  auto material = std::make_shared<engine::Material>(name);
  material->setColor(colour);
  object.addComponent<engine::MeshRenderer>(std::move(mesh), material);
  object.transform().setPosition(position);
  return object;
}

}  // namespace mechshift::sceneBodies
