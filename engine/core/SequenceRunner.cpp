/*
 * Advances coroutines owned by components: each runs until it suspends, its wait is copied into an
 * entry of states_, and a later run() pass resumes it once that wait is over. A finished child
 * resumes the parent that awaits it. Ending a sequence only marks its entry dead; collect()
 * destroys the frame later, when no resume is in progress. Entries are appended with rising ids
 * and removed without reordering, which the lookup by id relies on.
 */
#include "engine/core/SequenceRunner.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace engine {

SequenceRunner::~SequenceRunner() {
  for (auto& s : states_)
    if (s.coroutine) s.coroutine.destroy();
}

SequenceId SequenceRunner::start(Component& owner, Sequence sequence) {
  Sequence::Handle coroutine = sequence.release();
  if (!coroutine) return {};
  // The first id is 1, so 0 stays free to mean no parent or child.
  std::uint64_t id = ++lastId_;
  states_.push_back({coroutine, &owner, id, 0, 0, SequenceWait::Kind::None, 0.0,
                     Engine::current().clock().frameCount, false});
  // Listed before the first resume, because a sequence that finishes in that step is taken off
  // this list by end().
  owner.sequences_.push_back(id);
  resume(states_.size() - 1);
  return SequenceId{id};
}

void SequenceRunner::resume(std::size_t index) {
  // Copied out because the running sequence may start others, and the append can reallocate
  // states_.
  Sequence::Handle coroutine = states_[index].coroutine;
  ++phaseDepth_;
  coroutine.resume();
  --phaseDepth_;
  // Only appends happen while a sequence runs, so the index still names the same state.
  State& s = states_[index];
  // Stopped during its own step: its wait no longer matters, and collect() frees the frame.
  if (s.dead) return;
  if (coroutine.done()) {
    finish(index);
    return;
  }
  auto& promise = coroutine.promise();
  s.kind = promise.wait.kind;
  s.until = promise.wait.until;
  s.setFrame = Engine::current().clock().frameCount;
  if (s.kind != SequenceWait::Kind::Child) return;

  Sequence::Handle child = promise.pendingChild ? promise.pendingChild->release() : Sequence::Handle{};
  promise.pendingChild = nullptr;
  if (!child) {
    // Awaiting an empty sequence finishes at once.
    s.kind = SequenceWait::Kind::NextFrame;
    return;
  }
  std::uint64_t childId = ++lastId_;
  // Read before the append below, which can leave s dangling.
  std::uint64_t parentId = s.id;
  Component* owner = s.owner;
  s.child = childId;
  states_.push_back({child, owner, childId, parentId, 0, SequenceWait::Kind::None, 0.0, s.setFrame, false});
  owner->sequences_.push_back(childId);
  // The child starts at once; if it also finishes at once, finish() resumes the parent inside this
  // call.
  resume(states_.size() - 1);
}

void SequenceRunner::end(State& s) {
  s.dead = true;
  auto& owned = s.owner->sequences_;
  // A component runs a handful at most: the newest are ended most often.
  for (std::size_t i = owned.size(); i-- > 0;)
    if (owned[i] == s.id) {
      owned.erase(owned.begin() + std::ptrdiff_t(i));
      return;
    }
}

void SequenceRunner::finish(std::size_t index) {
  State& s = states_[index];
  end(s);
  if (!s.parent) return;
  std::size_t parentIndex = indexOf(s.parent);
  if (parentIndex < states_.size() && !states_[parentIndex].dead &&
      states_[parentIndex].kind == SequenceWait::Kind::Child)
    resume(parentIndex);
}

std::size_t SequenceRunner::indexOf(std::uint64_t id) const {
  // Ids grow with the index, so a binary search finds it.
  auto it = std::lower_bound(states_.begin(), states_.end(), id, [](const State& s, std::uint64_t v) { return s.id < v; });
  return it != states_.end() && it->id == id ? static_cast<std::size_t>(it - states_.begin()) : states_.size();
}

void SequenceRunner::stop(SequenceId id) {
  std::size_t index = indexOf(id.value);
  while (index < states_.size() && !states_[index].dead) {
    State& s = states_[index];
    end(s);
    // Follows the chain of awaited children: if A waits for B and B for C, stopping A ends all
    // three. The kind is checked because child keeps its old id after that wait is over.
    index = s.kind == SequenceWait::Kind::Child ? indexOf(s.child) : states_.size();
  }
}

void SequenceRunner::stopAll(Component& owner) {
  // Marks the entries directly, since end() would erase from the list being walked.
  for (std::uint64_t id : owner.sequences_)
    if (std::size_t index = indexOf(id); index < states_.size()) states_[index].dead = true;
  owner.sequences_.clear();
}

bool SequenceRunner::isDue(const State& s, Phase phase, double gameTime, double realTime, long frame) const {
  using Kind = SequenceWait::Kind;
  switch (phase) {
    case Phase::AfterPhysicsStep: return s.kind == Kind::PhysicsStep;
    case Phase::EndOfFrame: return s.kind == Kind::EndOfFrame;
    case Phase::AfterUpdate: break;
  }
  // A timed, next-frame or condition wait set in frame 10 is first looked at in frame 11. Child
  // waits are never due here; finish() resumes those.
  if (s.setFrame >= frame) return false;
  switch (s.kind) {
    case Kind::GameSeconds: return gameTime >= s.until;
    case Kind::RealSeconds: return realTime >= s.until;
    case Kind::NextFrame: return true;
    case Kind::Condition: {
      auto& condition = s.coroutine.promise().wait.condition;
      return !condition || condition();
    }
    default: return false;
  }
}

void SequenceRunner::run(Phase phase) {
  const Clock& clock = Engine::current().clock();
  // Sequences started during this pass wait for the next one.
  const std::size_t count = states_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const State& s = states_[i];
    if (!s.dead && isDue(s, phase, clock.time, clock.unscaledTime, clock.frameCount)) resume(i);
  }
}

void SequenceRunner::collect() {
  // A sequence is still on the call stack, and destroying its frame now would be undefined
  // behaviour.
  if (phaseDepth_ > 0) return;
  auto firstDead = std::find_if(states_.begin(), states_.end(), [](const State& s) { return s.dead; });
  if (firstDead == states_.end()) return;
  // Entries hold bare handles, so erasing one does not free its frame; the frames are destroyed
  // first.
  for (auto it = firstDead; it != states_.end(); ++it)
    if (it->dead && it->coroutine) it->coroutine.destroy();
  states_.erase(std::remove_if(firstDead, states_.end(), [](const State& s) { return s.dead; }), states_.end());
}

std::size_t SequenceRunner::runningCount() const {
  return static_cast<std::size_t>(std::count_if(states_.begin(), states_.end(), [](const State& s) { return !s.dead; }));
}

}  // namespace engine
