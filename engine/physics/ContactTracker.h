#pragma once

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/core/ListPool.h"
#include "engine/physics/Collision.h"

namespace engine {

class Collider;

namespace detail {

struct ColliderEntry;

// Pair keys to slots, open addressing in one array: a step looks up every touching pair, so the lookup
// must not chase list nodes around the heap.
class PairIndex {
 public:
  // The slot stored for `key`, or -1.
  std::int64_t find(std::uint64_t key) const;
  void insert(std::uint64_t key, std::uint32_t slot);
  void erase(std::uint64_t key);
  std::size_t size() const { return size_; }

 private:
  struct Cell {
    std::uint64_t key = 0;
    std::uint32_t slot = 0;  // slot + 1, 0 when free
  };
  std::size_t home(std::uint64_t key) const;
  void grow();

  std::vector<Cell> cells_;
  std::size_t size_ = 0;
};

// Remembers which pairs of colliders touched (or, with a trigger, overlapped) in the last step and turns
// each step's touches into enter, stay and exit callbacks on the components of both sides (the collider's
// object, and its body's object when that is another one). A collider leaving the world ends its pairs
// with exit callbacks at once. A step goes: `beginStep`, a `touch` for every contact found (several for
// the same pair merge into one, in the order they were found), `endStep`.
class ContactTracker {
 public:
  void beginStep();
  // `contacts` are `count` points with normals towards `a`.
  void touch(ColliderEntry& a, ColliderEntry& b, bool trigger, const ContactPoint* contacts, std::size_t count,
             glm::vec3 velocityA, glm::vec3 velocityB);
  // For a touching pair whose sides are all asleep (or scenery): nothing about it changes, so it goes on
  // touching without stay callbacks. False when the pair was not touching before this step, for the
  // caller to report it in full.
  bool keepResting(const ColliderEntry& a, const ColliderEntry& b);
  // Ends the pairs that were not touched, then raises the callbacks of the step in order: enter or stay
  // for each touch, then exit for the ended pairs by key.
  void endStep();
  void forget(Collider& collider);
  // For a collider being torn down without leaving the world first: its pairs end without callbacks.
  void drop(Collider& collider);
  std::size_t pairCount() const { return index_.size(); }

 private:
  enum class Phase { Enter, Stay, Exit };
  struct Pair {
    // Looked at for every touch: first.
    std::uint64_t step = 0;       // last step it touched
    std::uint64_t touchStep = 0;  // the step `touch` below belongs to
    std::uint64_t born = 0;       // step it was first met
    std::uint32_t touch = 0;
    bool live = false;
    bool trigger = false;
    std::uint64_t key = 0;
    Handle<Collider> a;  // sides in the order first met
    Handle<Collider> b;
  };
  // This step's contacts of one pair: `count` points from `first` in the step's list, normals towards a.
  struct Touch {
    ColliderEntry* a = nullptr;
    ColliderEntry* b = nullptr;
    bool trigger = false;
    std::uint32_t pair = 0;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    glm::vec3 velocityA{0.0f};
    glm::vec3 velocityB{0.0f};
  };
  struct Event {
    Phase phase;
    std::uint32_t pair;
    std::uint32_t touch;  // enter and stay: this step's touch, with its contacts and velocities
  };

  std::uint32_t newPair(std::uint64_t key, Collider& a, Collider& b, bool trigger);
  // Takes a pair out of the index and the partner lists; its slot stays readable until `release`.
  void end(std::uint32_t slot);
  void release(std::uint32_t slot);
  void link(std::uint32_t a, std::uint32_t b);
  void unlink(std::uint32_t a, std::uint32_t b);
  std::vector<std::uint32_t>& partnersOf(std::uint32_t id);
  template <class Each>
  void endPairsOf(Collider& collider, Each each);
  void dispatch(const Event& event);
  void dispatch(Phase phase, const Handle<Collider>& a, const Handle<Collider>& b, bool trigger, const Touch* touch);

  std::vector<Pair> pairs_;
  std::vector<std::uint32_t> freeSlots_;
  PairIndex index_;
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> partners_;
  // Entries of colliders whose last pair ended, lists and all, for the next collider to touch something:
  // shots and effects touch and go every frame.
  std::vector<std::unordered_map<std::uint32_t, std::vector<std::uint32_t>>::node_type> spareEntries_;
  ListPool<std::uint32_t> idLists_;  // for the lists a collider's pairs are ended from
  std::uint64_t step_ = 0;
  std::vector<Touch> touches_;
  std::vector<ContactPoint> points_;
  // Reused from step to step. A callback may end pairs (forget), which dispatches from inside a
  // dispatch, so collisions handed out are kept one pair per depth.
  std::vector<Event> events_;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> ended_;
  std::deque<std::pair<Collision, Collision>> collisions_;
  std::size_t depth_ = 0;
};

}  // namespace detail
}  // namespace engine
