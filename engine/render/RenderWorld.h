#pragma once

#include <algorithm>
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

 private:
  template <class T>
  class List {
   public:
    void add(T& item) {
      if (std::find(items_.begin(), items_.end(), &item) == items_.end()) items_.emplace_back(item);
    }
    void remove(T& item) {
      std::erase_if(items_, [&](const Handle<T>& h) { return h.get() == &item || !h; });
    }
    std::vector<T*> live() const {
      std::vector<T*> out;
      out.reserve(items_.size());
      for (const auto& h : items_)
        if (T* item = h.get()) out.push_back(item);
      return out;
    }

   private:
    std::vector<Handle<T>> items_;
  };

  List<Renderer> renderers_;
  List<Camera> cameras_;
  List<Light> lights_;
};

}  // namespace engine
