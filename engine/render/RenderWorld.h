#pragma once

#include <unordered_map>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Handle.h"

namespace engine {

class Camera;
class Light;
class Renderer;

// What there is to draw this frame: the enabled renderers, cameras and lights on active objects, in the
// order they came on. The desktop front end draws from here; Camera::main() looks here.
class RenderWorld : public EngineSystem {
 public:
  static constexpr int kFrameOrder = FrameOrder::kRender;
  void add(Renderer& renderer);
  void remove(Renderer& renderer);
  void add(Camera& camera);
  void remove(Camera& camera);
  void add(Light& light);
  void remove(Light& light);

  std::vector<Renderer*> renderers() const;
  std::vector<Camera*> cameras() const;
  std::vector<Light*> lights() const;
  // The first enabled camera, in the order cameras came on, whose object has this tag; no copy is made.
  Camera* firstCameraTagged(const char* tag) const;

 private:
  // Items in the order they came on. Leaving clears the item's slot; the holes are squeezed out once they
  // make up half the list, so coming on and leaving cost the same however many items there are.
  template <class T>
  class List {
   public:
    void add(T& item) {
      if (auto it = slotOf_.find(&item); it != slotOf_.end()) {
        if (items_[it->second].get() == &item) return;
        // A dead item's address came back with a new one: its old slot stays a hole.
        it->second = items_.size();
      } else if (!spareNodes_.empty()) {
        auto node = std::move(spareNodes_.back());
        spareNodes_.pop_back();
        node.key() = &item;
        node.mapped() = items_.size();
        slotOf_.insert(std::move(node));
      } else {
        slotOf_.emplace(&item, items_.size());
      }
      items_.emplace_back(item);
    }
    void remove(T& item) {
      auto it = slotOf_.find(&item);
      if (it == slotOf_.end()) return;
      items_[it->second].reset();
      spareNodes_.push_back(slotOf_.extract(it));
      if (++holes_ * 2 > items_.size()) squeeze();
    }
    std::vector<T*> live() const {
      std::vector<T*> out;
      out.reserve(items_.size() - holes_);
      for (const auto& h : items_)
        if (T* item = h.get()) out.push_back(item);
      return out;
    }
    template <class Match>
    T* first(Match match) const {
      for (const auto& h : items_)
        if (T* item = h.get(); item && match(*item)) return item;
      return nullptr;
    }

   private:
    void squeeze() {
      std::size_t kept = 0;
      for (auto& h : items_) {
        T* item = h.get();
        auto it = item ? slotOf_.find(item) : slotOf_.end();
        if (it == slotOf_.end()) continue;
        it->second = kept;
        items_[kept++] = std::move(h);
      }
      items_.resize(kept);
      // Items destroyed without leaving are dropped with their slots.
      std::erase_if(slotOf_, [&](const auto& entry) {
        return entry.second >= kept || items_[entry.second].get() != entry.first;
      });
      holes_ = 0;
    }

    std::vector<Handle<T>> items_;
    std::unordered_map<const T*, std::size_t> slotOf_;
    // Entries of items that left, kept for the next to come on: shots and effects come and go every frame.
    std::vector<typename std::unordered_map<const T*, std::size_t>::node_type> spareNodes_;
    std::size_t holes_ = 0;
  };

  List<Renderer> renderers_;
  List<Camera> cameras_;
  List<Light> lights_;
};

}  // namespace engine
