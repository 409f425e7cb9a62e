#include "engine/core/Templates.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

Templates::Templates() : store_("Templates", -1, Scene::Kind::TemplateStore) {}

Templates::~Templates() = default;

namespace {
// Copies of one template kept at most: a burst of shots, not every shot of a level.
constexpr std::size_t kSparesPerTemplate = 32;
}  // namespace

Object& Templates::add(const std::string& name, const Builder& build) {
  defined_.erase(name);
  if (auto old = byName_.find(name); old != byName_.end()) {
    spares_.erase(old->second);
    store_.detachRoot(*old->second);
  }
  Object& root = store_.createObject(name);
  build(root);
  byName_[name] = &root;
  return root;
}

void Templates::define(const std::string& name, Builder build) {
  if (auto old = byName_.find(name); old != byName_.end()) {
    spares_.erase(old->second);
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
  spares_.clear();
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

  // What deleting the tree would do to it, short of freeing it: components go (children's first, as when
  // an object is deleted) and handles read as empty. The lists keep their room.
  static void strip(Object& object) {
    for (Object& child : object.children_) strip(child);
    object.components_.clear();
    object.operations_.clear();
    object.releaseHandles();
  }

  // Whether a kept copy has the shape of a fresh copy of `source`: the same children and the same kinds
  // of components, all of which can be copied.
  static bool sameShape(const Object& copy, const Object& source) {
    // A component that cannot be copied is left out of copies, so its object never matches.
    if (copy.cloners_ != source.cloners_ || copy.children_.size() != source.children_.size()) return false;
    for (std::size_t i = 0; i < source.children_.size(); ++i)
      if (!sameShape(copy.children_[i], source.children_[i])) return false;
    return true;
  }

  // Makes a kept copy what copyTree makes of `source`, in the same order: each object then its components,
  // then its children, each object taking the next creation number.
  static void revive(Object& copy, const Object& source, Scene& scene, detail::CloneContext& context) {
    copy.renewHandles();
    copy.name_ = source.name_;
    copy.tag_ = source.tag_;
    copy.layer_ = source.layer_;
    copy.activeSelf_ = source.activeSelf_;
    copy.destroyRequested_ = false;
    copy.creationOrder_ = Object::nextCreationOrder();
    copy.scene_ = &scene;
    copy.transform_.watched_ = false;
    copy.transform_.changed_ = ++Transform::clock_;  // as a new transform's first stamp
    copy.transform_.localPosition_ = source.transform_.localPosition_;
    copy.transform_.localRotation_ = source.transform_.localRotation_;
    copy.transform_.localScale_ = source.transform_.localScale_;
    copy.transform_.touch();
    context.map(source.anchor().get(), copy.anchor());
    copy.componentBits_ = 0;
    for (std::size_t i = 0; i < source.components_.size(); ++i) copyComponent(copy, *source.components_[i], i, context);
    for (std::size_t i = 0; i < source.children_.size(); ++i)
      revive(copy.children_[i], source.children_[i], scene, context);
  }

  static void copyComponent(Object& copy, const Component& original, std::size_t index, detail::CloneContext& context) {
    std::unique_ptr<Component> component = copy.cloners_[index](original);
    context.map(original.anchor().get(), component->anchor());
    component->object_ = &copy;
    component->stepMask_ = original.stepMask_;
    copy.componentBits_ |= original.stepMask_;
    copy.components_.push_back(std::move(component));
  }

  static std::unique_ptr<Object> takeSpare(const Object& original) {
    Templates& templates = Engine::current().templates();
    auto spares = templates.spares_.find(&original);
    if (spares == templates.spares_.end() || spares->second.empty()) return nullptr;
    std::unique_ptr<Object> spare = std::move(spares->second.back());
    spares->second.pop_back();
    return sameShape(*spare, original) ? std::move(spare) : nullptr;
  }

  static Object& instantiate(const Object& original, const std::optional<std::pair<glm::vec3, glm::quat>>& pose,
                             Object* parent) {
    Scene& scene = parent ? parent->scene() : Engine::current().scenes().activeScene();
    std::unique_ptr<Object> copy =
        original.scene_->kind() == Scene::Kind::TemplateStore ? takeSpare(original) : nullptr;
    {
      detail::CloneContext context;
      if (copy) {
        detail::noteStructureChange();
        revive(*copy, original, scene, context);
      } else {
        copy = copyTree(original, scene, context);
      }
      context.applyRemap();
    }
    if (original.scene_->kind() == Scene::Kind::TemplateStore) copy->madeFrom_ = const_cast<Object*>(&original);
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

void Templates::recycle(std::unique_ptr<Object> copy) {
  const Object* original = copy->madeFrom_.get();
  if (!original) return;  // its template was replaced
  auto& spares = spares_[original];
  if (spares.size() >= kSparesPerTemplate || !TemplateCopier::sameShape(*copy, *original)) return;
  detail::noteStructureChange();
  TemplateCopier::strip(*copy);
  copy->parent_ = nullptr;
  spares.push_back(std::move(copy));
}

std::size_t Templates::spareCount(const Object& original) const {
  auto spares = spares_.find(&original);
  return spares == spares_.end() ? 0 : spares->second.size();
}

Object& Templates::instantiate(const Object& original, Object* parent) {
  return TemplateCopier::instantiate(original, std::nullopt, parent);
}

Object& Templates::instantiate(const Object& original, glm::vec3 position, glm::quat rotation, Object* parent) {
  return TemplateCopier::instantiate(original, std::make_pair(position, rotation), parent);
}

}  // namespace engine
