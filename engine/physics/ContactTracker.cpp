#include "engine/physics/ContactTracker.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsEntries.h"
#include "engine/physics/Rigidbody.h"

namespace engine::detail {

namespace {

std::uint64_t keyOf(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (std::uint64_t(a) << 32) | b;
}

// Which physics callbacks the components that hear about a collider's contacts have: those of its own
// object, and of its body's object when the collider sits on a child of the body.
std::uint8_t receiverBits(const Collider& collider) {
  const Object& own = collider.object();
  const Rigidbody* body = collider.attachedRigidbody();
  std::uint8_t bits = 0;
  for (std::uint8_t bit : {kCollisionCalls, kTriggerCalls}) {
    if (own.hasComponentWith(bit) || (body && &body->object() != &own && body->object().hasComponentWith(bit)))
      bits |= bit;
  }
  return bits;
}

// The same, kept on the entry until any object's components or parents change.
std::uint8_t receiverBits(ColliderEntry& entry) {
  const std::uint64_t epoch = structureEpoch();
  if (entry.receiversEpoch != epoch) {
    entry.receivers = receiverBits(*entry.collider);
    entry.receiversEpoch = epoch;
  }
  return entry.receivers;
}

// The components that hear about a collider's contacts: its own object's, then its body's object's when
// the collider sits on a child of the body. Disabled components hear too, so a contact can switch one on.
// A callback may add components; those hear from the next contact on.
template <class Call>
void callReceivers(Collider& collider, Rigidbody* body, Call call) {
  Object& own = collider.object();
  for (std::size_t i = 0, n = own.componentCount(); i < n && i < own.componentCount(); ++i) call(own.component(i));
  if (!body || &body->object() == &own) return;
  Object& bodyObject = body->object();
  for (std::size_t i = 0, n = bodyObject.componentCount(); i < n && i < bodyObject.componentCount(); ++i)
    call(bodyObject.component(i));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------

std::size_t PairIndex::home(std::uint64_t key) const {
  return std::size_t(key * 0x9E3779B97F4A7C15ull >> 32) & (cells_.size() - 1);
}

std::int64_t PairIndex::find(std::uint64_t key) const {
  if (cells_.empty()) return -1;
  const std::size_t mask = cells_.size() - 1;
  for (std::size_t i = home(key); cells_[i].slot != 0; i = (i + 1) & mask)
    if (cells_[i].key == key) return std::int64_t(cells_[i].slot) - 1;
  return -1;
}

void PairIndex::insert(std::uint64_t key, std::uint32_t slot) {
  if ((size_ + 1) * 2 > cells_.size()) grow();
  const std::size_t mask = cells_.size() - 1;
  std::size_t i = home(key);
  while (cells_[i].slot != 0) i = (i + 1) & mask;
  cells_[i] = {key, slot + 1};
  ++size_;
}

void PairIndex::erase(std::uint64_t key) {
  if (cells_.empty()) return;
  const std::size_t mask = cells_.size() - 1;
  std::size_t hole = home(key);
  while (cells_[hole].slot != 0 && cells_[hole].key != key) hole = (hole + 1) & mask;
  if (cells_[hole].slot == 0) return;
  // Entries after the hole that may not sit before their home move back into it, so every lookup still
  // finds its key before the first free cell.
  for (std::size_t next = (hole + 1) & mask; cells_[next].slot != 0; next = (next + 1) & mask) {
    const std::size_t wanted = home(cells_[next].key);
    const bool between = hole <= next ? (hole < wanted && wanted <= next) : (hole < wanted || wanted <= next);
    if (between) continue;
    cells_[hole] = cells_[next];
    hole = next;
  }
  cells_[hole].slot = 0;
  --size_;
}

void PairIndex::grow() {
  std::vector<Cell> cells = std::move(cells_);
  cells_.assign(std::max<std::size_t>(64, cells.size() * 2), Cell{});
  size_ = 0;
  for (const Cell& cell : cells)
    if (cell.slot != 0) insert(cell.key, cell.slot - 1);
}

// ---------------------------------------------------------------------------------------------------------

void ContactTracker::beginStep() {
  ++step_;
  touches_.clear();
  points_.clear();
}

std::uint32_t ContactTracker::newPair(std::uint64_t key, Collider& a, Collider& b, bool trigger) {
  std::uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = std::uint32_t(pairs_.size());
    pairs_.emplace_back();
  }
  Pair& pair = pairs_[slot];
  pair.key = key;
  pair.a = Handle<Collider>(a);
  pair.b = Handle<Collider>(b);
  pair.trigger = trigger;
  pair.live = true;
  pair.born = step_;
  index_.insert(key, slot);
  link(a.id(), b.id());
  return slot;
}

void ContactTracker::touch(ColliderEntry& a, ColliderEntry& b, bool trigger, const ContactPoint* contacts,
                           std::size_t count, glm::vec3 velocityA, glm::vec3 velocityB) {
  const std::uint64_t key = keyOf(a.id, b.id);
  const std::int64_t found = index_.find(key);
  const std::uint32_t slot = found >= 0 ? std::uint32_t(found) : newPair(key, *a.collider, *b.collider, trigger);
  Pair& pair = pairs_[slot];
  pair.step = step_;
  if (pair.touchStep != step_) {
    pair.touchStep = step_;
    pair.touch = std::uint32_t(touches_.size());
    touches_.push_back({&a, &b, trigger, slot, std::uint32_t(points_.size()), 0, velocityA, velocityB});
  }
  if (count == 0) return;
  Touch& touch = touches_[pair.touch];
  if (touch.first + touch.count != points_.size()) {
    // More points for a pair whose points others followed (a compound body's parts): its points move to
    // the end, in order, so that each touch's points stay together.
    const std::size_t from = touch.first;
    touch.first = std::uint32_t(points_.size());
    for (std::size_t i = 0; i < touch.count; ++i) {
      const ContactPoint moved = points_[from + i];
      points_.push_back(moved);
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    ContactPoint point = contacts[i];
    if (touch.a != &a) point.normal = -point.normal;
    points_.push_back(point);
  }
  touch.count += std::uint32_t(count);
}

bool ContactTracker::keepResting(const ColliderEntry& a, const ColliderEntry& b) {
  const std::int64_t found = index_.find(keyOf(a.id, b.id));
  if (found < 0 || pairs_[std::size_t(found)].born == step_) return false;
  pairs_[std::size_t(found)].step = step_;
  return true;
}

void ContactTracker::endStep() {
  events_.clear();
  for (std::size_t i = 0; i < touches_.size(); ++i) {
    const std::uint32_t slot = touches_[i].pair;
    events_.push_back({pairs_[slot].born == step_ ? Phase::Enter : Phase::Stay, slot, std::uint32_t(i)});
  }
  ended_.clear();
  for (std::uint32_t slot = 0; slot < pairs_.size(); ++slot)
    if (pairs_[slot].live && pairs_[slot].step != step_) ended_.emplace_back(pairs_[slot].key, slot);
  std::sort(ended_.begin(), ended_.end());
  for (auto [key, slot] : ended_) {
    end(slot);
    events_.push_back({Phase::Exit, slot, 0});
  }
  for (const Event& event : events_) dispatch(event);
  for (auto [key, slot] : ended_) release(slot);
}

void ContactTracker::end(std::uint32_t slot) {
  Pair& pair = pairs_[slot];
  pair.live = false;
  index_.erase(pair.key);
  unlink(std::uint32_t(pair.key >> 32), std::uint32_t(pair.key));
}

void ContactTracker::release(std::uint32_t slot) {
  pairs_[slot].a.reset();
  pairs_[slot].b.reset();
  freeSlots_.push_back(slot);
}

template <class Each>
void ContactTracker::endPairsOf(Collider& collider, Each each) {
  auto found = partners_.find(collider.id());
  if (found == partners_.end()) return;
  // A copy: ending a pair takes it off the partner lists.
  auto partners = idLists_.borrow();
  partners->assign(found->second.begin(), found->second.end());
  for (std::uint32_t other : *partners) {
    const std::int64_t slot = index_.find(keyOf(collider.id(), other));
    if (slot < 0) continue;
    end(std::uint32_t(slot));
    each(std::uint32_t(slot));
  }
}

void ContactTracker::forget(Collider& collider) {
  auto ended = idLists_.borrow();
  endPairsOf(collider, [&](std::uint32_t slot) { ended->push_back(slot); });
  for (std::uint32_t slot : *ended) dispatch({Phase::Exit, slot, 0});
  for (std::uint32_t slot : *ended) release(slot);
}

void ContactTracker::drop(Collider& collider) {
  endPairsOf(collider, [&](std::uint32_t slot) { release(slot); });
}

void ContactTracker::link(std::uint32_t a, std::uint32_t b) {
  partnersOf(a).push_back(b);
  partnersOf(b).push_back(a);
}

std::vector<std::uint32_t>& ContactTracker::partnersOf(std::uint32_t id) {
  if (auto it = partners_.find(id); it != partners_.end()) return it->second;
  if (spareEntries_.empty()) return partners_[id];
  auto entry = std::move(spareEntries_.back());
  spareEntries_.pop_back();
  entry.key() = id;  // its list is empty, with the room it had
  return partners_.insert(std::move(entry)).position->second;
}

void ContactTracker::unlink(std::uint32_t a, std::uint32_t b) {
  auto drop = [this](std::uint32_t from, std::uint32_t other) {
    auto it = partners_.find(from);
    if (it == partners_.end()) return;
    auto& list = it->second;
    if (auto pos = std::find(list.begin(), list.end(), other); pos != list.end()) {
      *pos = list.back();
      list.pop_back();
    }
    if (list.empty()) spareEntries_.push_back(partners_.extract(it));
  };
  drop(a, b);
  drop(b, a);
}

void ContactTracker::dispatch(const Event& event) {
  const Pair& pair = pairs_[event.pair];
  if (event.phase == Phase::Exit) {
    // Either side may have gone since the pair ended; a callback may have destroyed it.
    const Collider* a = pair.a.get();
    const Collider* b = pair.b.get();
    if (!a || !b) return;
    const std::uint8_t wanted = pair.trigger ? kTriggerCalls : kCollisionCalls;
    if (!((receiverBits(*a) | receiverBits(*b)) & wanted)) return;
    // The callbacks may end other pairs and so reuse nothing of this one, but they read the handles.
    Handle<Collider> sideA = pair.a, sideB = pair.b;
    dispatch(Phase::Exit, sideA, sideB, pair.trigger, nullptr);
    return;
  }
  // An earlier callback may have taken one side out of the world; its pairs ended with it. While the pair
  // lasts, both sides are in the world, and so are their entries.
  if (!pair.live) return;
  const Touch& touch = touches_[event.touch];
  const std::uint8_t wanted = touch.trigger ? kTriggerCalls : kCollisionCalls;
  if (!((receiverBits(*touch.a) | receiverBits(*touch.b)) & wanted)) return;
  Handle<Collider> sideA(touch.a->collider), sideB(touch.b->collider);
  dispatch(event.phase, sideA, sideB, touch.trigger, &touch);
}

void ContactTracker::dispatch(Phase phase, const Handle<Collider>& a, const Handle<Collider>& b, bool isTrigger,
                              const Touch* touch) {
  auto trigger = [phase](Collider& receiver, Collider& other) {
    callReceivers(receiver, receiver.attachedRigidbody(), [&](Component& c) {
      if (phase == Phase::Enter)
        c.onTriggerEnter(other);
      else if (phase == Phase::Stay)
        c.onTriggerStay(other);
      else
        c.onTriggerExit(other);
    });
  };
  auto collision = [phase](Collider& receiver, Rigidbody* receiverBody, const Collision& collision) {
    callReceivers(receiver, receiverBody, [&](Component& c) {
      if (phase == Phase::Enter)
        c.onCollisionEnter(collision);
      else if (phase == Phase::Stay)
        c.onCollisionStay(collision);
      else
        c.onCollisionExit(collision);
    });
  };
  // Each side is checked again before it is called: the first side's callbacks may end the other.
  if (isTrigger) {
    if (a && b) trigger(*a, *b);
    if (a && b) trigger(*b, *a);
    return;
  }
  if (!a || !b) return;
  if (collisions_.size() <= depth_) collisions_.resize(depth_ + 1);
  auto& [toA, toB] = collisions_[depth_];
  ++depth_;
  const glm::vec3 velocityA = touch ? touch->velocityA : glm::vec3(0.0f);
  const glm::vec3 velocityB = touch ? touch->velocityB : glm::vec3(0.0f);
  Rigidbody* bodyA = a->attachedRigidbody();
  toA.collider = b.get();
  toA.rigidbody = b->attachedRigidbody();
  if (touch)
    toA.contacts.assign(points_.begin() + touch->first, points_.begin() + touch->first + touch->count);
  else
    toA.contacts.clear();
  toA.relativeVelocity = velocityB - velocityA;
  collision(*a, bodyA, toA);
  if (a && b) {
    toB.collider = a.get();
    toB.rigidbody = a->attachedRigidbody();
    toB.contacts.assign(toA.contacts.begin(), toA.contacts.end());
    for (ContactPoint& p : toB.contacts) p.normal = -p.normal;
    toB.relativeVelocity = velocityA - velocityB;
    collision(*b, b->attachedRigidbody(), toB);
  }
  --depth_;
}

}  // namespace engine::detail
