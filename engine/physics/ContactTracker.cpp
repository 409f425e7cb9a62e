#include "engine/physics/ContactTracker.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine::detail {

namespace {

std::uint64_t keyOf(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (std::uint64_t(a) << 32) | b;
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

void TouchSet::clear() {
  used_ = 0;
  std::fill(slots_.begin(), slots_.end(), 0u);
}

std::size_t TouchSet::slotFor(std::uint64_t key) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = std::size_t(key * 0x9E3779B97F4A7C15ull >> 32) & mask;
  while (slots_[slot] != 0 && keys_[slot] != key) slot = (slot + 1) & mask;
  return slot;
}

void TouchSet::grow() {
  std::size_t size = std::max<std::size_t>(64, slots_.size() * 2);
  keys_.assign(size, 0);
  slots_.assign(size, 0);
  for (std::size_t i = 0; i < used_; ++i) {
    std::uint64_t key = keyOf(touches_[i].a->id(), touches_[i].b->id());
    std::size_t slot = slotFor(key);
    keys_[slot] = key;
    slots_[slot] = std::uint32_t(i + 1);
  }
}

void TouchSet::add(Collider& a, Collider& b, bool trigger, const ContactPoint* contacts, std::size_t count,
                   glm::vec3 velocityA, glm::vec3 velocityB) {
  if ((used_ + 1) * 2 > slots_.size()) grow();
  std::uint64_t key = keyOf(a.id(), b.id());
  std::size_t slot = slotFor(key);
  if (slots_[slot] == 0) {
    if (used_ == touches_.size()) touches_.emplace_back();
    Touch& fresh = touches_[used_];
    fresh.a = &a;
    fresh.b = &b;
    fresh.trigger = trigger;
    fresh.contacts.clear();
    fresh.velocityA = velocityA;
    fresh.velocityB = velocityB;
    keys_[slot] = key;
    slots_[slot] = std::uint32_t(++used_);
  }
  Touch& touch = touches_[slots_[slot] - 1];
  for (std::size_t i = 0; i < count; ++i) {
    ContactPoint point = contacts[i];
    if (touch.a != &a) point.normal = -point.normal;
    touch.contacts.push_back(point);
  }
}

void ContactTracker::update(TouchSet& current) {
  ++step_;
  events_.clear();
  for (std::size_t i = 0; i < current.size(); ++i) {
    Touch& touch = current[i];
    std::uint64_t key = keyOf(touch.a->id(), touch.b->id());
    auto [it, inserted] = pairs_.try_emplace(key);
    Pair& pair = it->second;
    if (inserted) {
      pair = {Handle<Collider>(touch.a), Handle<Collider>(touch.b), touch.trigger, step_};
      link(touch.a->id(), touch.b->id());
    }
    pair.step = step_;
    // This step's order of the two sides, which the contact normals follow.
    events_.push_back({inserted ? Phase::Enter : Phase::Stay, key, Handle<Collider>(touch.a), Handle<Collider>(touch.b),
                       touch.trigger, &touch});
  }

  ended_.clear();
  for (auto& [key, pair] : pairs_)
    if (pair.step != step_) ended_.push_back(key);
  std::sort(ended_.begin(), ended_.end());
  for (std::uint64_t key : ended_) {
    auto it = pairs_.find(key);
    events_.push_back({Phase::Exit, key, it->second.a, it->second.b, it->second.trigger, nullptr});
    pairs_.erase(it);
    unlink(std::uint32_t(key >> 32), std::uint32_t(key));
  }

  for (const Event& event : events_) {
    // An earlier callback may have taken one side out of the world; its pairs ended with it.
    if (event.phase != Phase::Exit && !pairs_.count(event.key)) continue;
    dispatch(event);
  }
}

bool ContactTracker::keepResting(const Collider& a, const Collider& b) {
  auto it = pairs_.find(keyOf(a.id(), b.id()));
  if (it == pairs_.end()) return false;
  it->second.step = step_ + 1;  // the step `update` is about to count
  return true;
}

void ContactTracker::forget(Collider& collider) {
  auto found = partners_.find(collider.id());
  if (found == partners_.end()) return;
  std::vector<std::uint32_t> partners = found->second;
  std::vector<Event> events;
  for (std::uint32_t other : partners) {
    std::uint64_t key = keyOf(collider.id(), other);
    auto it = pairs_.find(key);
    if (it == pairs_.end()) continue;
    Pair pair = it->second;
    pairs_.erase(it);
    unlink(collider.id(), other);
    events.push_back({Phase::Exit, key, pair.a, pair.b, pair.trigger, nullptr});
  }
  for (const Event& event : events) dispatch(event);
}

void ContactTracker::link(std::uint32_t a, std::uint32_t b) {
  partners_[a].push_back(b);
  partners_[b].push_back(a);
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
    if (list.empty()) partners_.erase(it);
  };
  drop(a, b);
  drop(b, a);
}

void ContactTracker::dispatch(const Event& event) {
  int phase = event.phase == Phase::Enter ? 0 : event.phase == Phase::Stay ? 1 : 2;
  auto trigger = [phase](Collider& receiver, Collider& other) {
    callReceivers(receiver, receiver.attachedRigidbody(), [&](Component& c) {
      if (phase == 0)
        c.onTriggerEnter(other);
      else if (phase == 1)
        c.onTriggerStay(other);
      else
        c.onTriggerExit(other);
    });
  };
  auto collision = [phase](Collider& receiver, Rigidbody* receiverBody, const Collision& collision) {
    callReceivers(receiver, receiverBody, [&](Component& c) {
      if (phase == 0)
        c.onCollisionEnter(collision);
      else if (phase == 1)
        c.onCollisionStay(collision);
      else
        c.onCollisionExit(collision);
    });
  };
  // Each side is checked again before it is called: the first side's callbacks may end the other.
  if (event.trigger) {
    if (event.a && event.b) trigger(*event.a, *event.b);
    if (event.a && event.b) trigger(*event.b, *event.a);
    return;
  }
  if (!event.a || !event.b) return;
  if (collisions_.size() <= depth_) collisions_.resize(depth_ + 1);
  auto& [toA, toB] = collisions_[depth_];
  ++depth_;
  const glm::vec3 velocityA = event.touch ? event.touch->velocityA : glm::vec3(0.0f);
  const glm::vec3 velocityB = event.touch ? event.touch->velocityB : glm::vec3(0.0f);
  Rigidbody* bodyA = event.a->attachedRigidbody();
  toA.collider = event.b.get();
  toA.rigidbody = event.b->attachedRigidbody();
  if (event.touch)
    toA.contacts.assign(event.touch->contacts.begin(), event.touch->contacts.end());
  else
    toA.contacts.clear();
  toA.relativeVelocity = velocityB - velocityA;
  collision(*event.a, bodyA, toA);
  if (event.a && event.b) {
    toB.collider = event.a.get();
    toB.rigidbody = event.a->attachedRigidbody();
    toB.contacts.assign(toA.contacts.begin(), toA.contacts.end());
    for (ContactPoint& p : toB.contacts) p.normal = -p.normal;
    toB.relativeVelocity = velocityA - velocityB;
    collision(*event.b, event.b->attachedRigidbody(), toB);
  }
  --depth_;
}

}  // namespace engine::detail
