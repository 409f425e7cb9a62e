#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

// What a suspended sequence waits for before it runs on.
struct SequenceWait {
  enum class Kind { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame, PhysicsStep, Condition, Child };
  Kind kind = Kind::None;
  double until = 0.0;               // GameSeconds / RealSeconds: time to reach
  std::function<bool()> condition;  // Condition
  std::uint64_t child = 0;          // Child: id of the nested sequence
};

class Sequence;

// A multi-frame routine owned by a component, written as a C++20 coroutine:
//   engine::Sequence Typewriter::type() { for (char c : text) { append(c); co_await engine::WaitSeconds{0.025f}; } }
// Start it with Component::startSequence; it runs at once up to its first wait.
class Sequence {
 public:
  struct promise_type {
    SequenceWait wait;
    // A sequence awaited by another is handed to the runner through here.
    Sequence* pendingChild = nullptr;

    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { destroy(); }

  // Hands the coroutine to its runner.
  Handle release() { return std::exchange(handle_, {}); }

  // Awaiting a sequence from another runs it as a nested sequence of the same component; the outer one
  // goes on when the inner one has finished.
  bool await_ready() const noexcept { return !handle_; }
  void await_suspend(std::coroutine_handle<promise_type> outer) noexcept {
    outer.promise().wait = SequenceWait{SequenceWait::Kind::Child, 0.0, {}, 0};
    outer.promise().pendingChild = this;
  }
  void await_resume() const noexcept {}

 private:
  void destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
template <SequenceWait::Kind K>
struct SimpleWait {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept { h.promise().wait = SequenceWait{K, 0.0, {}, 0}; }
  void await_resume() const noexcept {}
};
struct TimedWaitBase {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits this many seconds of game time (slowed by the time scale, held at scale 0).
struct WaitSeconds : detail::TimedWaitBase {
  explicit WaitSeconds(double s) : TimedWaitBase{s} {}
  void await_suspend(Sequence::Handle h) const noexcept;
};

// Waits this many seconds of real time, whatever the time scale.
struct WaitRealSeconds : detail::TimedWaitBase {
  explicit WaitRealSeconds(double s) : TimedWaitBase{s} {}
  void await_suspend(Sequence::Handle h) const noexcept;
};

using NextFrame = detail::SimpleWait<SequenceWait::Kind::NextFrame>;
using EndOfFrame = detail::SimpleWait<SequenceWait::Kind::EndOfFrame>;
using NextPhysicsStep = detail::SimpleWait<SequenceWait::Kind::PhysicsStep>;

// Waits until the condition holds; it is checked once a frame, after the per-frame steps.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const {
    h.promise().wait = SequenceWait{SequenceWait::Kind::Condition, 0.0, condition, 0};
  }
  void await_resume() const noexcept {}
};

// Identifies a started sequence so its component can stop it.
struct SequenceId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(SequenceId, SequenceId) = default;
};

}  // namespace engine
