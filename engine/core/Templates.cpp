#include "engine/core/Templates.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

Templates::Templates() : store_("Templates", -1, Scene::Kind::TemplateStore) {}

Templates::~Templates() = default;

Object& Templates::add(const std::string& name, const Builder& build) {
  defined_.erase(name);
  if (auto old = byName_.find(name); old != byName_.end()) store_.detachRoot(*old->second);
  Object& root = store_.createObject(name);
  build(root);
  byName_[name] = &root;
  return root;
}

void Templates::define(const std::string& name, Builder build) {
  if (auto old = byName_.find(name); old != byName_.end()) {
    store_.detachRoot(*old->second);
    byName_.erase(old);
  }
  defined_[name] = std::move(build);
}

Object* Templates::find(const std::string& name) {
  if (auto it = byName_.find(name); it != byName_.end()) return it->second;
  auto defined = defined_.find(name);
  if (defined == defined_.end()) return nullptr;
  const Builder build = std::move(defined->second);
  defined_.erase(defined);
  return &add(name, build);
}

void Templates::clear() {
  byName_.clear();
  defined_.clear();
  while (store_.rootCount() > 0) store_.detachRoot(store_.root(store_.rootCount() - 1));
}

// Object internals are reached through this friend so the copy stays in one place.
class TemplateCopier {
 public:
  static std::unique_ptr<Object> copyTree(const Object& source, Scene& scene, detail::CloneContext& context) {
    auto copy = std::make_unique<Object>(source.name_, scene);
    copy->tag_ = source.tag_;
    copy->layer_ = source.layer_;
    copy->activeSelf_ = source.activeSelf_;
    copy->transform_.localPosition_ = source.transform_.localPosition_;
    copy->transform_.localRotation_ = source.transform_.localRotation_;
    copy->transform_.localScale_ = source.transform_.localScale_;
    copy->transform_.touch();
    context.map(source.anchor().get(), copy->anchor());
    copy->components_.reserve(source.components_.size());
    copy->cloners_.reserve(source.components_.size());
    copy->children_.reserve(source.children_.size());
    for (std::size_t i = 0; i < source.components_.size(); ++i) {
      const Component& original = *source.components_[i];
      Object::Cloner cloner = source.cloners_[i];
      if (!cloner) {
        Log::warning("A component of '" + source.name_ + "' cannot be copied and was left out");
        continue;
      }
      std::unique_ptr<Component> component = cloner(original);
      context.map(original.anchor().get(), component->anchor());
      component->object_ = copy.get();
      component->stepMask_ = original.stepMask_;
      copy->componentBits_ |= original.stepMask_;
      copy->components_.push_back(std::move(component));
      copy->cloners_.push_back(cloner);
    }
    for (const Object& child : source.children_) {
      auto childCopy = copyTree(child, scene, context);
      childCopy->parent_ = copy.get();
      copy->children_.add(std::move(childCopy));
    }
    return copy;
  }

  static Object& instantiate(const Object& original, const std::optional<std::pair<glm::vec3, glm::quat>>& pose,
                             Object* parent) {
    Scene& scene = parent ? parent->scene() : Engine::current().scenes().activeScene();
    std::unique_ptr<Object> copy;
    {
      detail::CloneContext context;
      copy = copyTree(original, scene, context);
      context.applyRemap();
    }
    Object& ref = *copy;
    if (parent)
      parent->adoptChild(std::move(copy));
    else
      scene.adoptRoot(std::move(copy));
    if (pose) {
      ref.transform().setPosition(pose->first);
      ref.transform().setRotation(pose->second);
    }
    // The copy wakes during the call, so the caller can use it at once.
    if (scene.running()) Engine::current().lifecycle().activate(ref);
    return ref;
  }
};

Object& Templates::instantiate(const Object& original, Object* parent) {
  return TemplateCopier::instantiate(original, std::nullopt, parent);
}

Object& Templates::instantiate(const Object& original, glm::vec3 position, glm::quat rotation, Object* parent) {
  return TemplateCopier::instantiate(original, std::make_pair(position, rotation), parent);
}

}  // namespace engine
