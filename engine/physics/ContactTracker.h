#pragma once

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/physics/Collision.h"

namespace engine {

class Collider;

namespace detail {

// Two colliders found touching (or, with a trigger, overlapping) in one step.
struct Touch {
  Collider* a = nullptr;
  Collider* b = nullptr;
  bool trigger = false;
  std::vector<ContactPoint> contacts;  // normals point towards a
  glm::vec3 velocityA{0.0f};
  glm::vec3 velocityB{0.0f};
};

// The touches of one step, one per pair of colliders, in the order they were first found. Kept by the
// world from step to step: clearing keeps every buffer, so a step with as many touches as the last one
// allocates nothing.
class TouchSet {
 public:
  void clear();
  // `contacts` are `count` points with normals towards `a`.
  void add(Collider& a, Collider& b, bool trigger, const ContactPoint* contacts, std::size_t count, glm::vec3 velocityA,
           glm::vec3 velocityB);
  std::size_t size() const { return used_; }
  Touch& operator[](std::size_t index) { return touches_[index]; }

 private:
  std::size_t slotFor(std::uint64_t key) const;
  void grow();

  std::vector<Touch> touches_;  // the first used_ are this step's
  std::size_t used_ = 0;
  // Open addressing from a pair's key to its touch; a slot holds index + 1, 0 when free.
  std::vector<std::uint64_t> keys_;
  std::vector<std::uint32_t> slots_;
};

// Remembers which pairs touched in the last step and turns each step's touches into enter, stay and exit
// callbacks on the components of both sides (the collider's object, and its body's object when that is
// another one). A collider leaving the world ends its pairs with exit callbacks at once.
class ContactTracker {
 public:
  void update(TouchSet& current);
  // Called before `update` for a touching pair whose sides are all asleep (or scenery): nothing about it
  // changes, so it goes on touching without stay callbacks. False when the pair is new, for the caller to
  // report it in full.
  bool keepResting(const Collider& a, const Collider& b);
  void forget(Collider& collider);
  std::size_t pairCount() const { return pairs_.size(); }

 private:
  enum class Phase { Enter, Stay, Exit };
  struct Pair {
    Handle<Collider> a;
    Handle<Collider> b;
    bool trigger = false;
    std::uint64_t step = 0;
  };
  struct Event {
    Phase phase;
    std::uint64_t key;
    Handle<Collider> a;
    Handle<Collider> b;
    bool trigger;
    const Touch* touch;  // enter and stay: this step's touch, with its contacts and velocities
  };

  void link(std::uint32_t a, std::uint32_t b);
  void unlink(std::uint32_t a, std::uint32_t b);
  void dispatch(const Event& event);

  std::unordered_map<std::uint64_t, Pair> pairs_;
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> partners_;
  std::uint64_t step_ = 0;
  // Reused from step to step. A callback may end pairs (forget), which dispatches from inside a
  // dispatch, so collisions handed out are kept one pair per depth.
  std::vector<Event> events_;
  std::vector<std::uint64_t> ended_;
  std::deque<std::pair<Collision, Collision>> collisions_;
  std::size_t depth_ = 0;
};

}  // namespace detail
}  // namespace engine
