#pragma once

#include <array>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/ListPool.h"

namespace engine {

class Component;
class Object;
class Scene;

// Drives the component steps: wake, enable, start, the per-frame lists, disable and destruction.
class LifecycleRunner {
 public:
  enum List { kUpdateList, kFixedList, kLateList };

  // Wakes and enables every component below `root` that is active in the hierarchy, in creation order.
  void activate(Object& root);
  void activateScene(Scene& scene);
  // Disables the components below `root` and stops their sequences.
  void deactivate(Object& root);
  void enable(Component& component);
  void disable(Component& component);
  // A component added to an object that is already running.
  void attach(Component& component);

  // Copies the component's sleeping flag into its entries in the per-frame lists.
  void markSleeping(Component& component);

  void runPendingStarts();
  void runList(List list);

  void requestDestroy(Object& object, double dueTime);
  void requestDestroy(Component& component);
  // Carries out the destructions requested this frame and the timed ones that are due.
  void runDestructions(double now);
  // Destroys at once, with disable and destroy steps (scene unloads, engine shutdown).
  void destroyNow(Object& object);

 private:
  void wakeAndEnable(Object& object);
  void wakeInCreationOrder(std::vector<Object*>& objects);
  void addToLists(Component& component);
  void removeFromLists(Component& component);
  void compact(List list);
  void runDestroySteps(Object& object);
  void deleteObject(Object& object);
  void deleteComponent(Component& component);

  // What the walk of a list needs to decide whether to call a component, so a sleeping one is not read.
  struct Entry {
    Component* component;
    bool asleep;
  };
  std::array<std::vector<Entry>, 3> lists_;
  std::array<int, 3> holes_{};
  std::array<int, 3> iterating_{};
  std::vector<Handle<Component>> pendingStarts_;
  struct TimedDestroy {
    Handle<Object> object;
    double due;
  };
  std::vector<TimedDestroy> timedDestroys_;
  std::vector<Handle<Object>> pendingObjectDestroys_;
  std::vector<Handle<Component>> pendingComponentDestroys_;
  // The lists of the walks above, kept from call to call.
  ListPool<Object*> objectLists_;
  ListPool<Handle<Object>> handleLists_;
  ListPool<Handle<Component>> componentLists_;
};

}  // namespace engine
