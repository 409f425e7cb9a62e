/*
 * Takes components from waking to deletion. Waking leads to enable(), the first enable queues a
 * start in pendingStarts_, and a component enters the per-frame lists after its start step;
 * disabling takes it out again. Destruction is requested first and carried out by
 * runDestructions(), or at once by destroyNow(). Steps may destroy or switch off other things, so
 * walks keep handles and flags such as awoken_, enableCalled_ and destroyed_ are set before the
 * step they stand for.
 */
#include "engine/core/Lifecycle.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
// An inactive object ends the descent, since nothing below it can be active in the hierarchy. The
// caller must know that the parents of the first object are active.
void collectActive(Object& object, std::vector<Object*>& out) {
  if (!object.activeSelf()) return;
  out.push_back(&object);
  for (std::size_t i = 0; i < object.childCount(); ++i) collectActive(object.child(i), out);
}

// Includes inactive objects: setActive() has already cleared the root's flag when it calls
// deactivate(), so collectActive() would return nothing there.
void collectAll(Object& object, std::vector<Object*>& out) {
  out.push_back(&object);
  for (std::size_t i = 0; i < object.childCount(); ++i) collectAll(object.child(i), out);
}

// Hierarchy order does not matter here: a child made before its parent wakes before it.
void sortByCreation(std::vector<Object*>& objects) {
  std::sort(objects.begin(), objects.end(),
            [](const Object* a, const Object* b) { return a->creationOrder() < b->creationOrder(); });
}
}  // namespace

void LifecycleRunner::activate(Object& root) {
  if (!root.activeInHierarchy()) return;
  auto objects = objectLists_.borrow();
  collectActive(root, *objects);
  wakeInCreationOrder(*objects);
}

void LifecycleRunner::activateScene(Scene& scene) {
  // Set before any wake step runs, so that components added and objects switched during those
  // steps are handled at once instead of being left for a scene start that has already passed.
  scene.running_ = true;
  auto objects = objectLists_.borrow();
  for (Object& root : scene.roots_) collectActive(root, *objects);
  wakeInCreationOrder(*objects);
}

void LifecycleRunner::wakeInCreationOrder(std::vector<Object*>& objects) {
  sortByCreation(objects);
  // Handles: a wake step may destroy objects further down the list.
  auto handles = handleLists_.borrow();
  handles->assign(objects.begin(), objects.end());
  for (auto& handle : *handles)
    if (handle && handle->activeInHierarchy()) wakeAndEnable(*handle);
}

// Also serves objects that are switched on again: components already awake skip awake() and are
// only enabled.
void LifecycleRunner::wakeAndEnable(Object& object) {
  Handle<Object> guard(object);
  // A wake step may add components to its own object; those are handled by attach().
  std::size_t count = object.components_.size();
  // The size is read again each round because a step may also remove components; the guard is
  // tested first because the object itself may be gone.
  for (std::size_t i = 0; i < count && guard && i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.destroyed_) continue;
    if (!c.awoken_) {
      c.awoken_ = true;
      c.awake();
    }
    if (guard && object.activeInHierarchy() && c.enabled_ && !c.enableCalled_ && !c.destroyed_) enable(c);
  }
}

void LifecycleRunner::attach(Component& component) {
  Handle<Component> guard(component);
  if (!component.awoken_) {
    component.awoken_ = true;
    component.awake();
  }
  if (guard && component.object().activeInHierarchy() && component.enabled_ && !component.enableCalled_)
    enable(component);
}

void LifecycleRunner::deactivate(Object& root) {
  auto objects = objectLists_.borrow();
  collectAll(root, *objects);
  auto handles = handleLists_.borrow();
  handles->assign(objects->begin(), objects->end());
  for (auto& handle : *handles) {
    if (!handle) continue;
    for (std::size_t i = 0; i < handle->components_.size(); ++i) {
      Component& c = *handle->components_[i];
      disable(c);
      // Done even where disable() returned early, so sequences of a component that was not enabled
      // stop too.
      if (!c.sequences_.empty()) Engine::current().sequences().stopAll(c);
    }
  }
}

// A component that has not started is only queued here; one that has goes straight back into the
// per-frame lists.
void LifecycleRunner::enable(Component& component) {
  if (component.enableCalled_) return;
  component.enableCalled_ = true;
  detail::noteStructureChange();
  component.onEnable();
  if (!component.enableCalled_) return;  // disabled again by its own enable step
  if (!component.started_) {
    // Enabling, disabling and enabling again before the start pass leaves one queue entry, not
    // two.
    if (!component.startQueued_) {
      component.startQueued_ = true;
      pendingStarts_.emplace_back(component);
    }
  } else {
    addToLists(component);
  }
}

void LifecycleRunner::disable(Component& component) {
  if (!component.enableCalled_) return;
  component.enableCalled_ = false;
  detail::noteStructureChange();
  // Comes before onDisable(), so that if that step enables the component again, the new list
  // entries are kept.
  removeFromLists(component);
  component.onDisable();
}

void LifecycleRunner::runPendingStarts() {
  // A start step may enable further components; their starts run in the same pass.
  while (!pendingStarts_.empty()) {
    auto batch = componentLists_.borrow();
    batch->swap(pendingStarts_);
    for (auto& handle : *batch) {
      Component* c = handle.get();
      if (!c) continue;
      // Cleared before the checks below, so a component skipped because it is disabled can be
      // queued again by its next enable.
      c->startQueued_ = false;
      if (c->started_ || !c->enableCalled_ || c->destroyed_) continue;
      // An object already marked for destruction never starts: a duplicate singleton registers nothing.
      if (c->object().isBeingDestroyed()) continue;
      c->started_ = true;
      c->start();
      // The start step may have destroyed or disabled the component; the handle must be tested
      // before `c` is read.
      if (handle && c->enableCalled_) addToLists(*c);
    }
  }
}

void LifecycleRunner::addToLists(Component& component) {
  for (int list = 0; list < 3; ++list) {
    // The bit for a list is 1 shifted by its number, matching kUpdate, kFixedUpdate and
    // kLateUpdate: a mask of 5 means lists 0 and 2. A slot other than -1 means the component is
    // already listed.
    if (!(component.stepMask_ & (1u << list)) || component.slots_[list] != -1) continue;
    component.slots_[list] = static_cast<int>(lists_[list].size());
    lists_[list].push_back({&component, component.sleeping_});
  }
}

void LifecycleRunner::removeFromLists(Component& component) {
  for (int list = 0; list < 3; ++list) {
    int slot = component.slots_[list];
    if (slot == -1) continue;
    // Blanked in place rather than erased, so a walk in progress keeps its position and the slots_
    // of other components stay right. compact() closes the gap later.
    lists_[list][slot] = {nullptr, true};
    component.slots_[list] = -1;
    ++holes_[list];
  }
}

void LifecycleRunner::markSleeping(Component& component) {
  for (int list = 0; list < 3; ++list)
    if (int slot = component.slots_[list]; slot != -1) lists_[list][slot].asleep = component.sleeping_;
}

// Steps may add entries while the walk runs; the size is read each round, so those are reached in
// the same walk. Entries are addressed by index because growth may move them.
void LifecycleRunner::runList(List list) {
  auto& entries = lists_[list];
  ++iterating_[list];
  // A step is a virtual call: the component's first line (its type) is needed before any of it runs.
  constexpr std::size_t kAhead = 4;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // At entry 0 this fetches the component of entry 4, if there is one and it is awake.
    if (i + kAhead < entries.size() && !entries[i + kAhead].asleep) prefetch(entries[i + kAhead].component);
    // Holes left by removals read as asleep, so one test passes over both.
    if (entries[i].asleep) continue;
    Component* c = entries[i].component;
    switch (list) {
      case kUpdateList:
        c->update();
        break;
      case kFixedList:
        c->fixedUpdate();
        break;
      case kLateList:
        c->lateUpdate();
        break;
    }
  }
  --iterating_[list];
  // A step may run the same list again, so only the outermost walk compacts; otherwise entries
  // would shift under the outer index.
  if (holes_[list] > 0 && iterating_[list] == 0) compact(list);
}

// Keeps the order of the remaining entries and rewrites their slots: with A, a hole and B, B moves
// from slot 2 to slot 1 and the size becomes 2.
void LifecycleRunner::compact(List list) {
  auto& entries = lists_[list];
  std::size_t out = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].component) continue;
    entries[i].component->slots_[list] = static_cast<int>(out);
    entries[out++] = entries[i];
  }
  entries.resize(out);
  holes_[list] = 0;
}

// A negative `dueTime` means the next runDestructions(). A timed request leaves destroyRequested_
// unset until it falls due, so the object does not count as being destroyed while it waits.
void LifecycleRunner::requestDestroy(Object& object, double dueTime) {
  if (dueTime >= 0.0) {
    timedDestroys_.push_back({Handle<Object>(object), dueTime});
    return;
  }
  if (object.destroyRequested_) return;
  object.destroyRequested_ = true;
  pendingObjectDestroys_.emplace_back(object);
}

void LifecycleRunner::requestDestroy(Component& component) { pendingComponentDestroys_.emplace_back(component); }

// Due objects join the pending list through the negative time, which adds nothing to
// timedDestroys_ while it is being walked. Entries whose object is already gone are dropped.
void LifecycleRunner::runDestructions(double now) {
  for (auto& timed : timedDestroys_)
    if (timed.object && timed.due <= now) requestDestroy(*timed.object, -1.0);
  std::erase_if(timedDestroys_, [now](const TimedDestroy& t) { return !t.object || t.due <= now; });

  // Destroy steps may ask for more destructions; those are carried out in the same pass.
  while (!pendingObjectDestroys_.empty() || !pendingComponentDestroys_.empty()) {
    auto components = componentLists_.borrow();
    // Swapped out so that requests made by destroy steps land in the member list and are picked up
    // by the next round.
    components->swap(pendingComponentDestroys_);
    for (auto& handle : *components)
      if (handle) deleteComponent(*handle);
    auto objects = handleLists_.borrow();
    objects->swap(pendingObjectDestroys_);
    for (auto& handle : *objects)
      if (handle) destroyNow(*handle);
  }
}

// Order matters: disable steps first, then destroy steps, then deletion. Either set of steps may
// already have destroyed the object, hence the guard after each.
void LifecycleRunner::destroyNow(Object& object) {
  Handle<Object> guard(object);
  if (object.scene().running() && object.activeInHierarchy()) deactivate(object);
  if (!guard) return;
  runDestroySteps(object);
  if (!guard) return;
  deleteObject(object);
}

// The whole subtree gets its destroy steps before any of it is deleted, so a step can still reach
// its parents and children. Components that never woke are marked destroyed without an
// onDestroy().
void LifecycleRunner::runDestroySteps(Object& object) {
  auto objects = objectLists_.borrow();
  collectAll(object, *objects);
  for (auto* o : *objects) {
    for (auto& c : o->components_) {
      if (!c->sequences_.empty()) Engine::current().sequences().stopAll(*c);
      if (c->destroyed_) continue;
      c->destroyed_ = true;
      detail::noteStructureChange();
      if (c->awoken_) c->onDestroy();
    }
  }
}

void LifecycleRunner::deleteObject(Object& object) {
  std::unique_ptr<Object> owned =
      object.parent_ ? object.parent_->detachChild(object) : object.scene_->detachRoot(object);
  // A copy of a template goes back to it, for its next copy; anything else is deleted as `owned` goes out
  // of scope. Either way handles to it read as empty from here on.
  if (owned && owned->madeFrom_) Engine::current().templates().recycle(std::move(owned));
}

// The destroyed_ test keeps onDestroy() from running twice. `component` is dangling once it has
// been erased from the object's list.
void LifecycleRunner::deleteComponent(Component& component) {
  Object& object = component.object();
  disable(component);
  if (!component.sequences_.empty()) Engine::current().sequences().stopAll(component);
  if (!component.destroyed_) {
    component.destroyed_ = true;
    detail::noteStructureChange();
    if (component.awoken_) component.onDestroy();
  }
  auto it = std::find_if(object.components_.begin(), object.components_.end(),
                         [&](auto& c) { return c.get() == &component; });
  if (it == object.components_.end()) return;
  auto index = it - object.components_.begin();
  // cloners_ runs parallel to components_, so both must lose the same index.
  object.cloners_.erase(object.cloners_.begin() + index);
  object.components_.erase(it);
  // Rebuilt from what remains, because another component may share a bit with the one removed.
  object.componentBits_ = 0;
  for (const auto& c : object.components_) object.componentBits_ |= c->stepMask_;
}

}  // namespace engine
