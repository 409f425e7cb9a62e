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

void TouchSet::add(Collider& a, Collider& b, bool trigger, const ContactPoint* contact, glm::vec3 velocityA,
                   glm::vec3 velocityB) {
  std::uint64_t key = keyOf(a.id(), b.id());
  auto [it, inserted] = indexByKey_.try_emplace(key, touches_.size());
  if (inserted) touches_.push_back({&a, &b, trigger, {}, velocityA, velocityB});
  if (!contact) return;
  Touch& touch = touches_[it->second];
  ContactPoint point = *contact;
  if (touch.a != &a) point.normal = -point.normal;
  touch.contacts.push_back(point);
}

void ContactTracker::update(TouchSet& current) {
  ++step_;
  std::vector<Event> events;
  for (Touch& touch : current.touches()) {
    std::uint64_t key = keyOf(touch.a->id(), touch.b->id());
    auto [it, inserted] = pairs_.try_emplace(key);
    Pair& pair = it->second;
    if (inserted) {
      pair = {Handle<Collider>(touch.a), Handle<Collider>(touch.b), touch.trigger, step_};
      link(touch.a->id(), touch.b->id());
    }
    pair.step = step_;
    events.push_back({inserted ? Phase::Enter : Phase::Stay, key, Handle<Collider>(touch.a), Handle<Collider>(touch.b),
                      touch.trigger, std::move(touch.contacts), touch.velocityA, touch.velocityB});
  }

  std::vector<std::uint64_t> ended;
  for (auto& [key, pair] : pairs_)
    if (pair.step != step_) ended.push_back(key);
  std::sort(ended.begin(), ended.end());
  for (std::uint64_t key : ended) {
    Pair pair = pairs_.at(key);
    pairs_.erase(key);
    unlink(std::uint32_t(key >> 32), std::uint32_t(key));
    events.push_back({Phase::Exit, key, pair.a, pair.b, pair.trigger, {}, glm::vec3(0.0f), glm::vec3(0.0f)});
  }

  for (const Event& event : events) {
    // An earlier callback may have taken one side out of the world; its pairs ended with it.
    if (event.phase != Phase::Exit && !pairs_.count(event.key)) continue;
    dispatch(event);
  }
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
    events.push_back({Phase::Exit, key, pair.a, pair.b, pair.trigger, {}, glm::vec3(0.0f), glm::vec3(0.0f)});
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
  Rigidbody* bodyA = event.a->attachedRigidbody();
  Rigidbody* bodyB = event.b->attachedRigidbody();
  Collision toA{event.b.get(), bodyB, event.contacts, event.velocityB - event.velocityA};
  collision(*event.a, bodyA, toA);
  if (!event.a || !event.b) return;
  Collision toB{event.a.get(), event.a->attachedRigidbody(), event.contacts, event.velocityA - event.velocityB};
  for (ContactPoint& p : toB.contacts) p.normal = -p.normal;
  collision(*event.b, event.b->attachedRigidbody(), toB);
}

}  // namespace engine::detail
