/*
 * Turns a shared Model into live objects in a scene. build() makes one object per node in the
 * model's order, hangs a MeshRenderer on those with a mesh, and hands the list of objects to a
 * ModelAnimation if there are clips. materialFor() supplies the materials from a process-wide
 * table, so copies of the same model share them.
 */
#include "engine/render/ModelInstance.h"

#include <map>
#include <mutex>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelAnimation.h"
#include "engine/render/ModelLibrary.h"

namespace engine {

MaterialPtr ModelInstance::materialFor(const Model& model, int index) {
  struct Entry {
    std::weak_ptr<const Mesh> alive;  // a node mesh of the model, to tell a reloaded model from this one
    std::vector<MaterialPtr> materials;
  };
  static std::mutex m;
  static std::map<const Model*, Entry> made;
  std::lock_guard guard(m);
  Entry& entry = made[&model];
  std::shared_ptr<const Mesh> marker;
  // The first mesh found stands for the whole model; a model without one has a null marker, which
  // matches an empty `alive`.
  for (const ModelNode& node : model.nodes)
    if (node.mesh) {
      marker = node.mesh;
      break;
    }
  // A new entry has 0 materials and the wanted size is at least 1, so it is filled here. The
  // marker catches a new model at the address of a freed one: the old mesh is gone or differs, so
  // the materials are made again.
  if (entry.materials.size() != model.materials.size() + 1 || entry.alive.lock() != marker) {
    entry.alive = marker;
    entry.materials.clear();
    for (const ModelMaterial& source : model.materials) {
      auto material = std::make_shared<Material>(source.name.empty() ? model.name : source.name);
      material->setColor(source.colour);
      if (source.emission > 0.0f) material->setFloat(kEmission, source.emission);
      if (!source.pattern.empty()) material->setTexture(kPattern, source.pattern);
      entry.materials.push_back(std::move(material));
    }
    // Parts without a material of their own.
    entry.materials.push_back(std::make_shared<Material>(model.name));
  }
  // Index -1, or one out of range, gets the extra material at the end.
  if (index < 0 || index >= static_cast<int>(model.materials.size())) return entry.materials.back();
  return entry.materials[static_cast<std::size_t>(index)];
}

ModelAnimation* ModelInstance::build(Object& root, const std::shared_ptr<const Model>& model, MaterialPtr paint) {
  if (!model) return nullptr;
  std::vector<Handle<Object>> nodes;
  std::vector<Object*> made;
  nodes.reserve(model->nodes.size());
  for (const ModelNode& node : model->nodes) {
    // `made` already holds the parent because a model lists parents before their children.
    Object* parent = node.parent >= 0 ? made[static_cast<std::size_t>(node.parent)] : &root;
    Object& part = root.scene().createObject(node.name, parent);
    part.transform().setLocalPosition(node.position);
    part.transform().setLocalRotation(node.rotation);
    part.transform().setLocalScale(node.scale);
    if (node.mesh) {
      bool painted = paint && node.material >= 0 && model->materials[static_cast<std::size_t>(node.material)].name == kPaint;
      part.addComponent<MeshRenderer>(node.mesh, painted ? paint : materialFor(*model, node.material));
    }
    // Both lists grow for every node, with or without a mesh, so position i stays model node i.
    made.push_back(&part);
    nodes.emplace_back(part);
  }
  if (model->clips.empty()) return nullptr;
  auto& animation = root.addComponent<ModelAnimation>(model, std::move(nodes));
  animation.play(model->clips.front().name);
  return &animation;
}

ModelAnimation* ModelInstance::build(Object& root, std::string_view modelName, MaterialPtr paint) {
  return build(root, ModelLibrary::get(modelName), std::move(paint));
}

}  // namespace engine
