#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

class Trackable;

namespace detail {

// Shared by a live object and every handle to it; the owner clears `target` when it is destroyed, which
// is how handles learn that their object is gone without keeping it alive.
struct Anchor {
  Trackable* target = nullptr;
};

// While a template is being copied, every handle copied into the new tree is recorded here so that,
// once all copies exist, handles that pointed into the template can be pointed at the copy instead.
class CloneContext {
 public:
  static CloneContext* active();
  void record(std::shared_ptr<Anchor>* slot) { slots_.push_back(slot); }
  void map(const Anchor* from, std::shared_ptr<Anchor> to) { remap_.emplace_back(from, std::move(to)); }
  void applyRemap();

  explicit CloneContext();
  ~CloneContext();
  CloneContext(const CloneContext&) = delete;
  CloneContext& operator=(const CloneContext&) = delete;

 private:
  static thread_local CloneContext* active_;
  CloneContext* previous_;
  std::vector<std::shared_ptr<Anchor>*> slots_;
  std::vector<std::pair<const Anchor*, std::shared_ptr<Anchor>>> remap_;
};

// The blocks that hold anchors with their shared counts. Every object and component has one, and shots
// and effects come and go every frame, so freed blocks are kept for the next anchor instead of going back
// to the heap.
void* takeAnchorBlock(std::size_t size);
void giveAnchorBlock(void* block, std::size_t size) noexcept;

template <class T>
struct AnchorAllocator {
  using value_type = T;
  AnchorAllocator() = default;
  template <class U>
  AnchorAllocator(const AnchorAllocator<U>&) {}
  T* allocate(std::size_t count) { return static_cast<T*>(takeAnchorBlock(count * sizeof(T))); }
  void deallocate(T* block, std::size_t count) noexcept { giveAnchorBlock(block, count * sizeof(T)); }
  friend bool operator==(const AnchorAllocator&, const AnchorAllocator&) { return true; }
};

}  // namespace detail

// Base of everything a weak handle can point at (objects and components).
class Trackable {
 public:
  Trackable()
      : anchor_(std::allocate_shared<detail::Anchor>(detail::AnchorAllocator<detail::Anchor>{}, detail::Anchor{this})) {
  }
  // A copy is a new thing with its own identity.
  Trackable(const Trackable&) : Trackable() {}
  Trackable& operator=(const Trackable&) { return *this; }
  virtual ~Trackable() { anchor_->target = nullptr; }

  const std::shared_ptr<detail::Anchor>& anchor() const { return anchor_; }

 protected:
  // Makes every handle read as empty from now on, ahead of the actual deletion.
  void releaseHandles() { anchor_->target = nullptr; }
  // A new identity for a thing used again after its handles were released: handles to what it was stay
  // empty. Its anchor serves again when nothing holds it any more.
  void renewHandles() {
    if (anchor_.use_count() == 1)
      anchor_->target = this;
    else
      anchor_ = std::allocate_shared<detail::Anchor>(detail::AnchorAllocator<detail::Anchor>{}, detail::Anchor{this});
  }

 private:
  std::shared_ptr<detail::Anchor> anchor_;
};

// A weak reference to an object or component: reads as empty once the target has been destroyed.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) {
    if (target) anchor_ = static_cast<const Trackable*>(target)->anchor();
  }
  Handle(T& target) : Handle(&target) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) : Handle(other.get()) {}

  Handle(const Handle& other) : anchor_(other.anchor_) { noteCopy(); }
  Handle(Handle&& other) noexcept = default;
  Handle& operator=(const Handle& other) {
    anchor_ = other.anchor_;
    return *this;
  }
  Handle& operator=(Handle&& other) noexcept = default;

  T* get() const {
    if (!anchor_ || !anchor_->target) return nullptr;
    return static_cast<T*>(anchor_->target);
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { anchor_.reset(); }

  friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
  friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

 private:
  void noteCopy() {
    if (anchor_ && detail::CloneContext::active()) detail::CloneContext::active()->record(&anchor_);
  }
  std::shared_ptr<detail::Anchor> anchor_;
};

}  // namespace engine
