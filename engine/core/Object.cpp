/*
 * Keeps the object tree and passes changes in it on to the lifecycle. Parents or scenes own
 * objects through unique pointers, so a move detaches an object and hands ownership to its new
 * place. Changes of active state, parent or components call the LifecycleRunner only if the scene
 * is running; before that they are just stored. Destruction is only requested here.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
// Only grows; a cached lookup holds as long as the value it was made at is still current.
std::uint64_t epoch = 0;
}  // namespace

std::uint64_t detail::structureEpoch() { return epoch; }
void detail::noteStructureChange() { ++epoch; }

namespace {
std::uint64_t creationCount = 0;

// The assignment is passed in because scene_ is private: the lambdas written inside Object's
// members may set it, this free function may not.
void setSceneRecursive(Object& object, Scene& scene, void (*assign)(Object&, Scene&)) {
  assign(object, scene);
  for (std::size_t i = 0; i < object.childCount(); ++i) setSceneRecursive(object.child(i), scene, assign);
}
}  // namespace

Object::Object(std::string name, Scene& scene)
    : transform_(*this), name_(std::move(name)), creationOrder_(nextCreationOrder()), scene_(&scene) {}

std::uint64_t Object::nextCreationOrder() { return creationCount++; }

// Runs no disable or destroy steps; LifecycleRunner has to run those before the object is deleted.
Object::~Object() {
  // Children go first so that nothing below outlives the transform it is placed by.
  children_.clear();
  components_.clear();
}

bool Object::activeInHierarchy() const {
  for (const Object* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

// Compares the state in the hierarchy before and after: under an inactive parent both are false,
// so only the flag changes and no step runs.
void Object::setActive(bool active) {
  if (activeSelf_ == active) return;
  bool wasActive = activeInHierarchy();
  activeSelf_ = active;
  if (!scene_->running()) return;
  bool isActive = activeInHierarchy();
  if (wasActive && !isActive) Engine::current().lifecycle().deactivate(*this);
  if (!wasActive && isActive) Engine::current().lifecycle().activate(*this);
}

void Object::setParent(Object* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  detail::noteStructureChange();
  ++Transform::placementEpoch_;
  transform_.touch();
  // The walk starts at the new parent itself, so an object is also refused as its own parent.
  for (Object* p = parent; p; p = p->parent_)
    if (p == this) {
      Log::warning("Cannot make " + name_ + " a child of its own descendant " + parent->name());
      return;
    }
  // Read while the old parent is still in place, since detaching changes what the world position
  // is computed from.
  glm::vec3 position = transform_.position();
  glm::quat rotation = transform_.rotation();
  bool wasActive = activeInHierarchy();
  bool wasRunning = scene_->running();

  // `self` owns the object between the two places; without it the object would be deleted on
  // leaving its old list.
  std::unique_ptr<Object> self = parent_ ? parent_->detachChild(*this) : scene_->detachRoot(*this);
  if (parent) {
    parent->adoptChild(std::move(self));
  } else {
    parent_ = nullptr;
    scene_->adoptRoot(std::move(self));
  }
  if (worldPositionStays) {
    transform_.setPosition(position);
    transform_.setRotation(rotation);
  }
  // What depends on this transform now depends on the new parents too.
  if (transform_.watched_ && parent_) parent_->transform_.watch();
  if (!scene_->running()) return;
  bool isActive = activeInHierarchy();
  // Moving from an inactive parent to an active one, or from a scene not yet running into a
  // running one, wakes and enables the subtree.
  if ((!wasRunning || !wasActive) && isActive) Engine::current().lifecycle().activate(*this);
  if (wasRunning && wasActive && !isActive) Engine::current().lifecycle().deactivate(*this);
}

// Returns null if `child` is not in the list. Its scene_ stays as it was, which adoptChild()
// relies on to see whether the subtree changes scene.
std::unique_ptr<Object> Object::detachChild(Object& child) {
  auto owned = children_.take(child);
  if (owned) owned->parent_ = nullptr;
  return owned;
}

void Object::adoptChild(std::unique_ptr<Object> child) {
  child->parent_ = this;
  if (child->scene_ != scene_) setSceneRecursive(*child, *scene_, [](Object& o, Scene& s) { o.scene_ = &s; });
  children_.add(std::move(child));
}

// For "arm/hand" the head is "arm" and the rest "hand". If the first "arm" has no "hand", the
// search goes on to the next sibling named "arm".
Object* Object::find(std::string_view path) const {
  std::string_view head = path.substr(0, path.find('/'));
  std::string_view rest = head.size() < path.size() ? path.substr(head.size() + 1) : std::string_view{};
  for (Object& c : children_) {
    if (c.name_ != head) continue;
    if (rest.empty()) return &c;
    if (Object* found = c.find(rest)) return found;
  }
  return nullptr;
}

std::string Object::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

Object& Object::root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

// `cloner` is null for a type that cannot be copied, but is still stored to keep cloners_ in step
// with components_. If the scene is not running, waking is left to activateScene().
void Object::attach(std::unique_ptr<Component> component, Cloner cloner, std::uint8_t stepMask) {
  component->object_ = this;
  component->stepMask_ = stepMask;
  componentBits_ |= stepMask;
  Component& ref = *component;
  components_.push_back(std::move(component));
  cloners_.push_back(cloner);
  detail::noteStructureChange();
  if (scene_->running() && activeInHierarchy()) Engine::current().lifecycle().attach(ref);
}

bool Object::callOperation(std::string_view name) {
  bool any = false;
  // Operations may register others or destroy their owner: walk a snapshot.
  auto snapshot = operations_;
  for (auto& op : snapshot) {
    // The owner is tested at each turn, so an operation whose owner was destroyed by an earlier
    // one is skipped.
    if (op.name != name || !op.owner) continue;
    any = true;
    if (op.call)
      op.call();
    else
      op.callWithArgument(0.0f);
  }
  return any;
}

bool Object::callOperation(std::string_view name, float argument) {
  bool any = false;
  auto snapshot = operations_;
  for (auto& op : snapshot) {
    if (op.name != name || !op.owner) continue;
    any = true;
    // An operation registered without an argument is still called, and the argument is dropped.
    if (op.callWithArgument)
      op.callWithArgument(argument);
    else
      op.call();
  }
  return any;
}

void Object::destroy(Object* object, float delay) {
  if (!object) return;
  // At time 12.5 a delay of 2 gives 14.5; a delay of zero or less gives -1, which requests
  // destruction without a timer.
  double due = delay > 0.0f ? Engine::current().clock().time + delay : -1.0;
  Engine::current().lifecycle().requestDestroy(*object, due);
}

void Object::destroy(Component* component) {
  if (component) Engine::current().lifecycle().requestDestroy(*component);
}

// Moves the whole tree the object belongs to, even when called on a child. Roots outside a regular
// scene stay where they are.
void Object::dontDestroyOnLoad(Object& object) {
  Object& root = object.root();
  Scene& persistent = Engine::current().scenes().persistentScene();
  if (root.scene_ == &persistent || root.scene_->kind() != Scene::Kind::Regular) return;
  auto owned = root.scene_->detachRoot(root);
  setSceneRecursive(root, persistent, [](Object& o, Scene& s) { o.scene_ = &s; });
  persistent.adoptRoot(std::move(owned));
}

}  // namespace engine
