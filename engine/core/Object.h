#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/Handle.h"
#include "engine/core/ObjectList.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

namespace detail {
// Counts changes that can change which component an object or its parents hold and which are on: parents,
// components added or destroyed, components switched on or off. Lookups up the hierarchy cache against it.
std::uint64_t structureEpoch();
void noteStructureChange();

enum StepBits : std::uint8_t {
  kUpdate = 1,
  kFixedUpdate = 2,
  kLateUpdate = 4,
  kCollisionCalls = 8,
  kTriggerCalls = 16
};

// Detects at compile time which per-frame steps a component type overrides, so the frame loop only
// visits components that have work to do.
template <class T>
constexpr std::uint8_t stepMaskOf() {
  std::uint8_t mask = 0;
  if constexpr (!std::is_same_v<decltype(&T::update), decltype(&Component::update)>) mask |= kUpdate;
  if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), decltype(&Component::fixedUpdate)>) mask |= kFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::lateUpdate), decltype(&Component::lateUpdate)>) mask |= kLateUpdate;
  return mask;
}

template <class M>
struct DeclaringClass;
template <class R, class C, class... A>
struct DeclaringClass<R (C::*)(A...)> {
  using type = C;
};
// Whether T keeps Component's own empty version of a physics callback. An override that cannot be seen
// from here (not public) makes the member pointer ill-formed and counts as an override.
#define MECHSHIFT_KEEPS_CALLBACK(T, name) \
  requires { requires std::is_same_v<typename DeclaringClass<decltype(&T::name)>::type, Component>; }

// Detects at compile time which physics callbacks a component type overrides, so contacts nobody on an
// object listens to are not handed out.
template <class T>
constexpr std::uint8_t callbackMaskOf() {
  std::uint8_t mask = 0;
  if constexpr (!(MECHSHIFT_KEEPS_CALLBACK(T, onCollisionEnter) && MECHSHIFT_KEEPS_CALLBACK(T, onCollisionStay) &&
                  MECHSHIFT_KEEPS_CALLBACK(T, onCollisionExit)))
    mask |= kCollisionCalls;
  if constexpr (!(MECHSHIFT_KEEPS_CALLBACK(T, onTriggerEnter) && MECHSHIFT_KEEPS_CALLBACK(T, onTriggerStay) &&
                  MECHSHIFT_KEEPS_CALLBACK(T, onTriggerExit)))
    mask |= kTriggerCalls;
  return mask;
}
#undef MECHSHIFT_KEEPS_CALLBACK
}  // namespace detail

// A node of a scene: name, tag, layer, active flag, transform, children and components.
class Object final : public Trackable {
 public:
  using Cloner = std::unique_ptr<Component> (*)(const Component&);

  Object(std::string name, Scene& scene);
  ~Object() override;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    ++Transform::placementEpoch_;
    transform_.noteWatchedChange();
  }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  Scene& scene() const { return *scene_; }
  Object* parent() const { return parent_; }
  // Re-parents; with worldPositionStays the object keeps its world position and rotation. A null parent
  // makes it a root of its scene.
  void setParent(Object* parent, bool worldPositionStays = true);
  std::size_t childCount() const { return children_.size(); }
  Object& child(std::size_t index) const { return children_[index]; }
  // Finds a descendant by a path of names separated by '/'.
  Object* find(std::string_view path) const;
  // Path from the scene root, names separated by '/'.
  std::string path() const;
  Object& root();
  // Its place among its siblings (or its scene's roots): a later sibling has a larger number. Numbers may
  // skip, so they order siblings without counting them.
  std::size_t siblingOrder() const { return listSlot_; }

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto component = make<T>(std::forward<Args>(args)...);
    T& ref = *component;
    attach(std::move(component), clonerFor<T>(), detail::stepMaskOf<T>() | detail::callbackMaskOf<T>());
    return ref;
  }

  // First component of the type, enabled or not.
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (!c->destroyed_ && ComponentTypes::is<T>(*c)) return ComponentTypes::convert<T>(c.get());
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    appendComponents(out);
    return out;
  }
  // This object and its descendants, depth first; inactive objects only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    return findInChildren<T>(includeInactive);
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    if (includeInactive || activeInHierarchy()) collectInChildren(out, includeInactive);
    return out;
  }
  // This object and its ancestors, nearest first.
  template <class T>
  T* getComponentInParent(bool includeInactive = false) const {
    for (const Object* o = this; o; o = o->parent_) {
      if (!includeInactive && !o->activeInHierarchy()) continue;
      if (T* found = o->getComponent<T>()) return found;
    }
    return nullptr;
  }
  // Each component not destroyed, in the order they were added: one walk where several lookups would
  // each test every component's type.
  template <class F>
  void forEachComponent(F&& visit) const {
    for (auto& c : components_)
      if (!c->destroyed_) visit(*c);
  }
  std::size_t componentCount() const { return components_.size(); }
  // Whether any component here has one of the detail::StepBits (physics callbacks, for one).
  bool hasComponentWith(std::uint8_t bits) const { return componentBits_ & bits; }
  Component& component(std::size_t index) const { return *components_[index]; }

  // Calls every operation of that name registered on this object's components; false if there is none.
  bool callOperation(std::string_view name);
  bool callOperation(std::string_view name, float argument);

  // Destroys the object at the end of this frame, or after `delay` seconds of game time.
  static void destroy(Object* object, float delay = 0.0f);
  static void destroy(Component* component);
  // Keeps the object's root alive across scene loads.
  static void dontDestroyOnLoad(Object& object);

  bool isBeingDestroyed() const { return destroyRequested_; }
  // Objects wake in the order they were made.
  std::uint64_t creationOrder() const { return creationOrder_; }

 private:
  friend class Scene;
  friend class ObjectList;
  friend class Component;
  friend class LifecycleRunner;
  friend class Templates;
  friend class Engine;
  friend class TemplateCopier;

  struct Operation {
    std::string name;
    Handle<Component> owner;
    std::function<void()> call;
    std::function<void(float)> callWithArgument;
  };

  // Every component, added or copied, is made here, where its class is known: so it carries that class's
  // number for ComponentTypes from the start.
  template <class T, class... Args>
  static std::unique_ptr<T> make(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    static_cast<Component&>(*component).typeNumber_ = ComponentTypes::numberOf<T>();
    return component;
  }
  template <class T>
  static Cloner clonerFor() {
    if constexpr (std::is_copy_constructible_v<T>)
      return [](const Component& c) -> std::unique_ptr<Component> { return make<T>(static_cast<const T&>(c)); };
    else
      return nullptr;
  }
  template <class T>
  void appendComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (!c->destroyed_ && ComponentTypes::is<T>(*c)) out.push_back(ComponentTypes::convert<T>(c.get()));
  }
  // The walks down from an object already known to be active in the hierarchy (or with inactive ones
  // included): below it, a child is active in the hierarchy exactly when it is active itself, so no child
  // needs its parents asked again.
  template <class T>
  T* findInChildren(bool includeInactive) const {
    if (T* own = getComponent<T>()) return own;
    for (Object& child : children_)
      if (includeInactive || child.activeSelf_)
        if (T* found = child.findInChildren<T>(includeInactive)) return found;
    return nullptr;
  }
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    appendComponents(out);
    for (Object& child : children_)
      if (includeInactive || child.activeSelf_) child.collectInChildren(out, includeInactive);
  }

  void attach(std::unique_ptr<Component> component, Cloner cloner, std::uint8_t stepMask);
  static std::uint64_t nextCreationOrder();
  std::unique_ptr<Object> detachChild(Object& child);
  void adoptChild(std::unique_ptr<Object> child);

  // What the frame's loops read of every object (parent, layer, transform stamp) shares its first cache line.
  Object* parent_ = nullptr;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyRequested_ = false;
  Transform transform_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::uint64_t creationOrder_;
  Scene* scene_;
  ObjectList children_;
  std::size_t listSlot_ = 0;  // where it sits in its parent's or scene's list
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<Cloner> cloners_;
  std::uint8_t componentBits_ = 0;  // the step masks of the components, or'ed
  std::vector<Operation> operations_;
  Handle<Object> madeFrom_;  // the template a copy was made from, which takes it back when it is destroyed
};

inline Transform& Component::transform() const { return object_->transform(); }

}  // namespace engine
